/*
 * Pins down the order in which coroutines, completion sources, cancellation and timers run.
 * Coroutines start at once and run to their first real wait; settling a source or cancelling a
 * token resumes the waiting ones before the call returns, and delays resume when the test advances
 * the loop. The fixture's coroutines write to one shared log, whose order is what many of the
 * tests compare. Later tests cover who keeps a suspended coroutine alive: its owner's lifetime and
 * the run context.
 */
#include "platform/core/task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"

namespace platform::core {
namespace {

class TaskRules : public ::testing::Test {
protected:
    RunContext context;
    // Static, so the static coroutines can log without a pointer to the fixture. It therefore
    // outlives each test, and SetUp has to clear it or the lines of an earlier test would show up
    // in the next.
    static std::vector<std::string>& Trace() {
        static thread_local std::vector<std::string> trace;
        return trace;
    }
    void SetUp() override { Trace().clear(); }
    static void Log(std::string s) { Trace().push_back(std::move(s)); }

    static Task<> B() {
        Log("2");
        co_await Delay(10);
        Log("3");
    }
    static Task<> A() {
        Log("1");
        co_await B();
        Log("4");
    }
    // Takes the name by value because the coroutine uses it after suspending, when the caller's
    // temporary string is gone. The delay after "got" separates being resumed from being
    // completed.
    static Task<int> Waiter(std::string name, Task<int> task) {
        Log(name + " waits");
        const int v = co_await task;
        Log(name + " got " + std::to_string(v));
        co_await Delay(5);
        Log(name + " after delay");
        co_return v;
    }
    static Task<> AwaitDelay(CancellationToken token) {
        Log("start");
        try {
            co_await Delay(100, token);
            Log("not cancelled");
        } catch (const OperationCanceledException&) {
            Log("cancelled");
            // Rethrowing makes this task end as cancelled; swallowing the exception would make it
            // complete successfully.
            throw;
        }
    }
    // The cancellation handler stands before the catch-all, so the log tells a cancelled task from
    // a failed one. Both are swallowed, so this task itself succeeds.
    static Task<> AwaitCancelled(Task<> inner) {
        try {
            co_await inner;
        } catch (const OperationCanceledException&) {
            Log("awaiter saw cancellation");
        } catch (...) {
            Log("awaiter saw failure");
        }
    }
    static Task<> ContinuesAtOnce(Task<> done) {
        Log("before");
        co_await done;
        Log("after completed task");
        co_await Delay(0);
        Log("after Delay(0)");
    }
    static Task<int> Throws() {
        co_await Delay(1);
        throw ApplicationError("boom");
    }
    static Task<> Catches(Task<int> t) {
        try {
            (void)co_await t;
        } catch (const ApplicationError& e) {
            Log(std::string("caught ") + e.Message());
        }
    }
};

using Lines = std::vector<std::string>;

TEST_F(TaskRules, NestedAwaitRunsSynchronouslyToFirstWaitAndResumesChainInTimerPhase) {
    auto& loop = context.Loop();
    Task<> a = A();
    EXPECT_EQ(Trace(), (Lines{"1", "2"}));
    EXPECT_FALSE(a.IsCompleted());

    // Empty until the callback runs, so a callback that never ran cannot be mistaken for one that
    // ran in some phase.
    std::optional<Phase> phaseAtResume;
    Duration timeAtResume{};
    a.OnCompleted([&] {
        phaseAtResume = loop.CurrentPhase();
        timeAtResume = loop.Now();
    });
    // One millisecond short of B's 10 ms delay, so nothing may move yet. The next step reaches it,
    // and B and then A finish in the same timer phase.
    loop.RunFor(Milliseconds(9));
    EXPECT_EQ(Trace(), (Lines{"1", "2"}));
    loop.RunFor(Milliseconds(1));
    EXPECT_EQ(Trace(), (Lines{"1", "2", "3", "4"}));
    EXPECT_TRUE(a.IsCompletedSuccessfully());
    EXPECT_EQ(phaseAtResume, Phase::Timers);
    EXPECT_EQ(timeAtResume, Milliseconds(10));
}

TEST_F(TaskRules, TrySetResultResumesAwaitersInOrderInsideTheCallAndIsSetOnce) {
    TaskCompletionSource<int> source;
    Task<int> x = Waiter("X", source.GetTask());
    Task<int> y = Waiter("Y", source.GetTask());
    EXPECT_EQ(Trace(), (Lines{"X waits", "Y waits"}));

    EXPECT_TRUE(source.TrySetResult(7));
    EXPECT_EQ(Trace(), (Lines{"X waits", "Y waits", "X got 7", "Y got 7"}));

    // The first settling call wins: later ones return false, wake nobody and leave the result at
    // 7.
    EXPECT_FALSE(source.TrySetResult(8));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_EQ(Trace().size(), 4u);
    EXPECT_EQ(source.GetTask().Result(), 7);

    // Both waiters have their value already but are still in their own 5 ms delay, so their
    // results exist only after this run.
    context.Loop().RunFor(Milliseconds(5));
    EXPECT_EQ(x.Result(), 7);
    EXPECT_EQ(y.Result(), 7);
}

TEST_F(TaskRules, CancelRunsRegistrationsLastFirstAndResumesDelayBeforeReturning) {
    CancellationTokenSource cts;
    std::vector<std::string> order;
    // The registration is kept in a variable because destroying it withdraws the callback. The
    // delay registers between r1 and r2, so cancelling runs r2, then the delay, then r1.
    auto r1 = cts.Token().Register([&] { order.push_back("first registered"); });
    Task<> delayed = AwaitDelay(cts.Token());
    auto r2 = cts.Token().Register([&] { order.push_back("last registered"); });
    Task<> watcher = AwaitCancelled(delayed);

    cts.Cancel();
    // Before the next statement runs, the delay has resumed with the cancellation.
    EXPECT_EQ(Trace(), (Lines{"start", "cancelled", "awaiter saw cancellation"}));
    EXPECT_EQ(order.front(), "last registered");
    EXPECT_EQ(order.back(), "first registered");
    EXPECT_TRUE(delayed.IsCanceled());
    EXPECT_FALSE(delayed.IsFaulted());
    EXPECT_TRUE(watcher.IsCompletedSuccessfully());
    // The cancelled delay also takes its timer out of the loop, instead of leaving it to fire at
    // 100 ms.
    EXPECT_EQ(context.Loop().TimerCount(), 0u);
}

TEST_F(TaskRules, DisposedRegistrationDoesNotRun) {
    CancellationTokenSource cts;
    int runs = 0;
    {
        auto r = cts.Token().Register([&] { ++runs; });
    }
    cts.Cancel();
    EXPECT_EQ(runs, 0);
    auto late = cts.Token().Register([&] { ++runs; });
    EXPECT_EQ(runs, 1);  // registering on a cancelled token runs at once
}

// A per-screen voice-over: the line it cancels makes a fresh source from inside the resumed coroutine,
// so the cancelled source is released while its Cancel() is still running.
struct VoiceOver {
    CancellationTokenSource cts;
    int restarted = 0;
    static Task<> Play(VoiceOver* self) {
        try {
            co_await Delay(100, self->cts.Token());
        } catch (const OperationCanceledException&) {
            // The assignment lets go of the source whose Cancel() is further up this very call
            // stack, so Cancel() must not depend on that object once callbacks have started.
            self->cts = CancellationTokenSource();
            ++self->restarted;
        }
    }
};

TEST_F(TaskRules, CancelSurvivesTheResumedCoroutineReplacingItsSource) {
    VoiceOver voice;
    int earlierRuns = 0;
    // Registered before the line, so it runs after the line has replaced the source.
    auto earlier = voice.cts.Token().Register([&] { ++earlierRuns; });
    Task<> first = VoiceOver::Play(&voice);
    voice.cts.Cancel();
    EXPECT_EQ(voice.restarted, 1);
    EXPECT_EQ(earlierRuns, 1);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_FALSE(voice.cts.IsCancellationRequested());

    // A second round shows that the replacement source works like the first: it was not cancelled,
    // the new line waits on it, and cancelling it restarts the line again.
    Task<> second = VoiceOver::Play(&voice);
    voice.cts.Cancel();
    EXPECT_EQ(voice.restarted, 2);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
}

TEST_F(TaskRules, LinkedSourceFollowsItsParents) {
    CancellationTokenSource parent;
    auto linked = CancellationTokenSource::CreateLinked(parent.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    parent.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
}

TEST_F(TaskRules, CompletedAwaitAndZeroDelayContinueWithoutYielding) {
    Task<> t = ContinuesAtOnce(CompletedTask());
    // The whole coroutine has run before its first caller statement: neither a completed task nor
    // a zero delay suspends it.
    EXPECT_EQ(Trace(), (Lines{"before", "after completed task", "after Delay(0)"}));
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    CancellationTokenSource cts;
    cts.Cancel();
    EXPECT_TRUE(Delay(10, cts.Token()).IsCanceled());
}

TEST_F(TaskRules, FailuresTravelAsExceptionsToAwaiters) {
    Task<int> t = Throws();
    Task<> c = Catches(t);
    context.Loop().RunFor(Milliseconds(1));
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_EQ(Trace(), (Lines{"caught boom"}));
    // Delivering the failure to an awaiter does not use it up; Result() throws the same error
    // again.
    EXPECT_THROW((void)t.Result(), ApplicationError);
}

TEST_F(TaskRules, ForgetReportsFailuresButNotCancellations) {
    Forget(Throws());
    CancellationTokenSource cts;
    // AwaitDelay rethrows its cancellation, so this task ends as cancelled and must leave no
    // entry. The single entry expected below comes from Throws.
    Forget(AwaitDelay(cts.Token()));
    cts.Cancel();
    context.Loop().RunFor(Milliseconds(2));
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_EQ(context.Exceptions().Entries()[0], "ApplicationException: boom");
}

TEST_F(TaskRules, WhenAllWaitsForEveryTaskAndCarriesTheFirstFailure) {
    TaskCompletionSource<> a, b;
    Task<> all = WhenAll({a.GetTask(), b.GetTask()});
    a.TrySetResult();
    EXPECT_FALSE(all.IsCompleted());
    b.TrySetException(std::make_exception_ptr(ApplicationError("b failed")));
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(FullText(all.Exception()), "ApplicationException: b failed");
    // With nothing to wait for, the combined task is complete at once.
    EXPECT_TRUE(WhenAll({}).IsCompletedSuccessfully());
}

// The source is a temporary inside the suspended coroutine itself, so nobody else can settle it,
// and the coroutine stays pending until its context goes.
Task<> PendForever() {
    co_await TaskCompletionSource<>().GetTask();
}

// Work() never mentions life; a coroutine of this class is tied to it through GetLifetime(), and
// ending life stops it at its next resumption.
struct Owner final : HasLifetime {
    Lifetime life;
    std::vector<std::string>* trace = nullptr;
    LifetimeRef GetLifetime() const override { return life.Ref(); }
    Task<> Work() {
        trace->push_back("work started");
        co_await Delay(10);
        trace->push_back("work resumed");
    }
};

// Static and without an owner, so it keeps running after the Owner's life has ended and can report
// what it saw.
struct Watcher {
    static Task<> Watch(Task<> inner, std::vector<std::string>* trace) {
        try {
            co_await inner;
            trace->push_back("watch: done");
        } catch (const OperationCanceledException&) {
            trace->push_back("watch: cancelled");
        }
    }
};

TEST_F(TaskRules, CoroutineOfEndedOwnerDoesNotResumeAndItsAwaiterSeesCancellation) {
    std::vector<std::string> trace;
    auto owner = std::make_unique<Owner>();
    owner->trace = &trace;
    Task<> work = owner->Work();
    Task<> watch = Watcher::Watch(work, &trace);
    owner->life.End();
    // Runs well past the 10 ms delay, so a missing "work resumed" means that the coroutine was
    // stopped, not that its timer was still waiting.
    context.Loop().RunFor(Milliseconds(20));
    EXPECT_EQ(trace, (std::vector<std::string>{"work started", "watch: cancelled"}));
    EXPECT_TRUE(work.IsCanceled());
    EXPECT_EQ(context.PendingCoroutines(), 0u);
}

struct Chain {
    static Task<int> Link(Task<int> inner) {
        const int depth = co_await inner;
        co_return depth + 1;
    }
};

// Each link is the only awaiter of the one before it: the whole chain completes inside one TrySetResult
// on the main thread's stack, which holds only if every completion hands over to its awaiter instead
// of calling it.
TEST_F(TaskRules, LongChainOfSingleAwaitersCompletesWithoutGrowingTheStack) {
    constexpr int Depth = 100'000;
    TaskCompletionSource<int> leaf;
    Task<int> top = leaf.GetTask();
    // Each Link runs up to its await and suspends, which leaves 100,000 pending coroutines.
    // Settling the leaf with 0 adds one per link, so the top returns 100,000.
    for (int i = 0; i < Depth; ++i) top = Chain::Link(top);
    EXPECT_EQ(context.PendingCoroutines(), static_cast<std::size_t>(Depth));
    leaf.TrySetResult(0);
    ASSERT_TRUE(top.IsCompletedSuccessfully());
    EXPECT_EQ(top.Result(), Depth);
    EXPECT_EQ(context.PendingCoroutines(), 0u);
}

// Uses no fixture because the test has to end the context itself. The task handle outlives it and
// simply stays incomplete.
TEST(RunContextLifetime, DestroyingTheContextDestroysPendingCoroutinesWithoutResuming) {
    Task<> pending;
    {
        RunContext ctx;
        pending = PendForever();
        EXPECT_EQ(ctx.PendingCoroutines(), 1u);
    }
    EXPECT_FALSE(pending.IsCompleted());
    RunContext next;  // a new context can start after the old one
    EXPECT_EQ(next.PendingCoroutines(), 0u);
}

}  // namespace
}  // namespace platform::core
