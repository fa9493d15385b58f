/*
 * Drives the loop with short scripted runs and compares what ran, and at what loop time, with
 * values worked out by hand. Hooks and callbacks write to a trace or raise counters that the test
 * reads after the frames. Time moves only when a frame runs, except in the real-clock test, which
 * steps a steady clock of its own.
 */
#include "platform/core/main_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"

namespace platform::core {
namespace {

class MainLoopTest : public ::testing::Test {
protected:
    RunContext context;
    MainLoop& loop = context.Loop();
    std::vector<std::string> trace;
    // Keeps hooks in place for the whole test. Declared last, so the handles end first, while the
    // loop and trace still exist.
    std::vector<Subscription> hooks;
};

TEST_F(MainLoopTest, PhasesRunInFrameOrder) {
    const Phase phases[] = {Phase::Render, Phase::EndOfFrame, Phase::LateUpdate, Phase::Animation,
                            Phase::Update, Phase::Fixed,      Phase::Input,      Phase::Start};
    const char* names[] = {"render", "end", "late", "anim", "update", "fixed", "input", "start"};
    // Added in the reverse of frame order, so the expected trace cannot come from the order of
    // adding.
    for (int i = 0; i < 8; ++i)
        hooks.push_back(loop.AddHook(phases[i], 0, [this, n = names[i]] { trace.push_back(n); }));
    loop.After(Milliseconds(1), [this] { trace.push_back("timer"); });
    loop.Post([this] { trace.push_back("posted"); });
    loop.SetFrameLength(Milliseconds(20));
    loop.RunFrame();  // ends early at the timer: no fixed step yet
    loop.RunFrame();  // 21 ms: one fixed step
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "input", "update", "anim", "timer", "posted", "late",
                                               "end", "render", "start", "input", "fixed", "update", "anim",
                                               "late", "end", "render"}));
}

TEST_F(MainLoopTest, FrameEndsEarlyAtTimerDeadlineSoChainedDelaysNeverDrift) {
    std::vector<Duration> fired;
    // Left alone, the frame starting at 7 ms would end near 23.67 ms; the timer at 14 cuts it
    // short, and the one at 21 cuts the next.
    for (int i = 1; i <= 3; ++i) loop.After(Milliseconds(7 * i), [&] { fired.push_back(loop.Now()); });
    loop.RunFor(Milliseconds(100));
    EXPECT_EQ(fired, (std::vector<Duration>{Milliseconds(7), Milliseconds(14), Milliseconds(21)}));
    EXPECT_EQ(loop.Now(), Milliseconds(100));
}

TEST_F(MainLoopTest, FixedStepsFollowElapsedTime) {
    int steps = 0;
    hooks.push_back(loop.AddHook(Phase::Fixed, 0, [&] { ++steps; }));
    // Sixty frames, the last cut by 20 ns to end on 1000 ms, which holds exactly 50 steps of 20
    // ms.
    loop.RunFor(Milliseconds(1000));
    EXPECT_EQ(steps, 50);
}

TEST_F(MainLoopTest, HookRunsUntilItsHandleEndsAndAHandleMayOutliveItsLoop) {
    int runs = 0;
    {
        Subscription hook = loop.AddHook(Phase::Update, 0, [&] { ++runs; });
        loop.RunFrame();
        // Moving the handle keeps the hook, so the second frame counts too; the third runs after
        // the block has ended it.
        Subscription moved = std::move(hook);
        loop.RunFrame();
    }
    loop.RunFrame();
    EXPECT_EQ(runs, 2);

    Subscription outliving;
    {
        MainLoop other(MainLoopSettings{}, context.Exceptions());
        outliving = other.AddHook(Phase::Update, 0, [] {});
    }
    outliving.Reset();  // the loop is gone: nothing to remove
    EXPECT_FALSE(outliving.IsActive());
}

TEST_F(MainLoopTest, HookExceptionsAreReportedAndTheLoopGoesOn) {
    hooks.push_back(loop.AddHook(Phase::Update, 0, [] { throw std::runtime_error("bad hook"); }));
    hooks.push_back(loop.AddHook(Phase::Update, 1, [this] { trace.push_back("next hook"); }));
    loop.Post([] { throw ApplicationError("bad callback"); });
    loop.Post([this] { trace.push_back("next callback"); });
    loop.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"next hook", "next callback"}));
    // The hook's entry comes first because Update runs before the posted callbacks.
    EXPECT_EQ(context.Exceptions().Entries(),
              (std::vector<std::string>{"std::exception: bad hook", "ApplicationException: bad callback"}));
}

TEST_F(MainLoopTest, PostedCallbacksRunFirstInFirstOutIncludingThosePostedMeanwhile) {
    loop.Post([this] {
        trace.push_back("1");
        // Queued behind 2, which is already waiting by then, yet still run in this frame.
        loop.Post([this] { trace.push_back("3"); });
    });
    loop.Post([this] { trace.push_back("2"); });
    loop.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MainLoopTest, RepeatingTimerAndOwnerlessSkip) {
    Lifetime owner;
    int repeats = 0, owned = 0;
    const auto id = loop.Every(Milliseconds(10), Milliseconds(10), [&] { ++repeats; });
    loop.After(
        Milliseconds(5), [&] { ++owned; }, owner.Ref());
    // The timer stays queued until 5 ms, when the loop finds its owner ended and drops it.
    owner.End();
    loop.RunFor(Milliseconds(35));
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(owned, 0);
    // Still armed for 40 ms, so the cancel finds it; the run to 55 ms would otherwise call it
    // twice more.
    EXPECT_TRUE(loop.CancelTimer(id));
    loop.RunFor(Milliseconds(20));
    EXPECT_EQ(repeats, 3);
}

// The real clock follows a steady clock; the test reads a fake one so no test waits on wall time.
TEST(MainLoopRealClock, AStallIsClampedToOneStepAndItsTimeIsDropped) {
    // Shared with the lambda, so moving it here moves the clock the loop reads.
    auto steady = std::make_shared<std::chrono::steady_clock::time_point>();
    RunOptions options;
    options.Loop.Clock = ClockKind::Real;
    options.Loop.MaxRealStep = Milliseconds(100);
    options.Loop.SteadyNow = [steady] { return *steady; };
    RunContext context(options);
    MainLoop& loop = context.Loop();
    int fixedSteps = 0;
    Subscription fixed = loop.AddHook(Phase::Fixed, 0, [&] { ++fixedSteps; });

    *steady += Milliseconds(16);
    loop.RunFrame();
    EXPECT_EQ(loop.Now(), Milliseconds(16));
    // The window dragged for 5 s: one frame of the longest step, not 250 fixed steps at once.
    *steady += std::chrono::seconds(5);
    loop.RunFrame();
    EXPECT_EQ(loop.Now(), Milliseconds(116));
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.1F);
    // The 16 ms left from the first frame plus 100 ms make 116: five steps, with 16 ms over.
    EXPECT_EQ(fixedSteps, 5);
    // The stall is gone for good: the next frame is the 16 ms that passed since.
    *steady += Milliseconds(16);
    loop.RunFrame();
    // The steady clock is at 5032 ms, less the 4900 ms dropped.
    EXPECT_EQ(loop.Now(), Milliseconds(132));
    EXPECT_NEAR(loop.DeltaTime(), 0.016, 1e-6);
}

TEST_F(MainLoopTest, UtcAndLocalTimeFollowTheVirtualClock) {
    loop.SetTimeZone(std::chrono::minutes(120), "Europe/Test");
    const auto start = loop.UtcNow();
    loop.RunFor(Milliseconds(1500));
    EXPECT_EQ(loop.UtcNow() - start, Milliseconds(1500));
    EXPECT_EQ(loop.LocalNow() - loop.UtcNow(), std::chrono::minutes(120));
}

}  // namespace
}  // namespace platform::core
