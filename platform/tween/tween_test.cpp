// Tweens driven through the main loop: timing and exact ends, every property, delays, loops, callbacks,
// cancellation and the life of a tween with its target.

#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/run_context.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::tween {
namespace {

using scene::GameObject;
using scene::Vector2;
using scene::Vector3;

// Drives tweens with the fixture's loop, whose frames last 1/60 s; the expected values below are
// worked out from that step. Callbacks leave their names in the trace, so a test can check both
// which ones ran and in what order.
class Tweens : public ui::testing::UiTest {
public:
    // Without a parent the object goes under the fixture's canvas. The image gives alpha and
    // colour tweens something to act on.
    GameObject& Box(std::string name, GameObject* parent = nullptr) {
        GameObject& o = ui::CreateUiObject(std::move(name), parent ? parent : &canvas);
        o.AddComponent<ui::Image>();
        return o;
    }
    // The name is copied into the callback, which can therefore run long after this call has
    // returned.
    std::function<void()> Note(std::string what) {
        return [this, what] { trace.push_back(what); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame();
    }
};

// At 1/60 s a frame, 0.2 s is exactly 12 frames, so the test can look at the frame just before the
// end and at the end itself.
TEST_F(Tweens, ATweenEndsInTheFirstFrameAtOrAfterItsEndTimeOnTheExactEndValue) {
    GameObject& panel = Box("Panel");
    auto& group = panel.AddComponent<ui::CanvasGroup>();
    group.SetAlpha(0);
    TweenHandle fade = Tween::AlphaCanvas(group, 1, 0.2f).SetOnComplete(Note("faded"));
    Frames(6);  // 0.1 s
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-3);
    Frames(5);  // 11 frames: 0.1833 s
    // 11 of 12 frames is about 0.917 of the way, so the tween must still be running and silent
    // here.
    EXPECT_LT(group.Alpha(), 1);
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_TRUE(trace.empty());
    loop.RunFrame();  // 12 frames: the end time
    // Compared without tolerance, because the last step copies the target instead of interpolating
    // to it.
    EXPECT_EQ(group.Alpha(), 1);
    EXPECT_EQ(trace, std::vector<std::string>{"faded"});
    EXPECT_FALSE(fade.IsRunning());
    // More frames after the end show that the completion isn't called again.
    Frames(3);
    EXPECT_EQ(trace.size(), 1u);

    // With a curve; the end is still exact.
    group.SetAlpha(1);
    Tween::AlphaCanvas(group, 0.3f, 0.2f).SetEase(Ease::OutCubic);
    Frames(6);
    // OutCubic at half time is 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way, so the alpha has dropped
    // from 1 by 0.7 * 0.875 to 0.3875.
    EXPECT_NEAR(group.Alpha(), 1 - 0.7f * 0.875f, 1e-3);
    Frames(6);
    EXPECT_EQ(group.Alpha(), 0.3f);
}

// The cases share one object and run in table order, and several build on the value an earlier one
// left: the x-only move expects the y of 600 from the move before it. Reordering or removing a
// case can break the ones that follow.
TEST_F(Tweens, EachPropertyReachesItsTarget) {
    GameObject& parent = Box("Parent");
    // An offset parent makes world and local positions differ, so a tween that used the wrong
    // space would miss its target.
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    GameObject& o = Box("O", &parent);
    ui::RectTransform& rect = ui::RectTransform::Of(o);
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> reached;
    };
    // Each single-axis case changes one component and checks that the others kept their earlier
    // values, as local y does with {1, -7, 3}. The alpha case likewise expects the red from the
    // colour case.
    const Case cases[] = {
        {"move in world space",
         [&] {
             Tween::Move(o, {500, 600, 0}, 0.5f);
         },
         [&] {
             return o.GetTransform().Position() == Vector3{500, 600, 0};
         }},
        {"move x only", [&] { Tween::MoveX(o, 50, 0.5f); },
         [&] { return o.GetTransform().Position().x == 50 && o.GetTransform().Position().y == 600; }},
        {"local position",
         [&] {
             Tween::MoveLocal(o, {1, 2, 3}, 0.5f);
         },
         [&] {
             return o.GetTransform().LocalPosition() == Vector3{1, 2, 3};
         }},
        {"local y only", [&] { Tween::MoveLocalY(o, -7, 0.5f); },
         [&] {
             return o.GetTransform().LocalPosition() == Vector3{1, -7, 3};
         }},
        {"anchored position",
         [&] {
             Tween::MoveAnchored(rect, {-40, 30}, 0.5f);
         },
         [&] {
             return rect.AnchoredPosition() == Vector2{-40, 30};
         }},
        {"anchored x only", [&] { Tween::MoveAnchoredX(rect, 12, 0.5f); },
         [&] {
             return rect.AnchoredPosition() == Vector2{12, 30};
         }},
        {"scale, all axes", [&] { Tween::Scale(o, 2, 0.5f); },
         [&] {
             return o.GetTransform().LocalScale() == Vector3{2, 2, 2};
         }},
        {"scale per axis",
         [&] {
             Tween::Scale(o, Vector3{1, 3, 1}, 0.5f);
         },
         [&] {
             return o.GetTransform().LocalScale() == Vector3{1, 3, 1};
         }},
        {"scale x only", [&] { Tween::ScaleX(o, 0.5f, 0.5f); },
         [&] {
             return o.GetTransform().LocalScale() == Vector3{0.5f, 3, 1};
         }},
        {"rotation", [&] { Tween::Rotate(o, 90, 0.5f); },
         [&] { return o.GetTransform().LocalRotation() == 90; }},
        {"size",
         [&] {
             Tween::Size(rect, {300, 20}, 0.5f);
         },
         [&] {
             return rect.Size() == Vector2{300, 20};
         }},
        {"colour",
         [&] {
             Tween::Color(o, {1, 0, 0, 0.5f}, 0.5f);
         },
         [&] {
             return o.GetComponent<ui::Image>()->GetColor() == scene::Color{1, 0, 0, 0.5f};
         }},
        {"alpha", [&] { Tween::Alpha(o, 0.25f, 0.5f); },
         [&] {
             return o.GetComponent<ui::Image>()->GetColor() == scene::Color{1, 0, 0, 0.25f};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.start();
        // One frame in, the target must not be reached yet; this rules out a tween that jumps
        // straight to its end.
        loop.RunFrame();
        EXPECT_FALSE(k.reached());
        // Together with the frame already run this goes past the 0.5 s duration, so the exact end
        // value must be there.
        loop.RunFor(core::Milliseconds(500));
        EXPECT_TRUE(k.reached());
        // A finished tween must be gone before the next case starts, or it could still write to
        // the shared object.
        EXPECT_EQ(Tween::Count(), 0u);
    }
}

// The card has a target of each kind: its own image, a text, a world sprite and an inactive child
// with an image.
TEST_F(Tweens, AlphaActsOnTheObjectAndItsDescendantsOrOnTheObjectOnly) {
    GameObject& card = Box("Card");
    GameObject& label = ui::CreateUiObject("Label", card);
    auto& text = label.AddComponent<ui::Text>();
    GameObject& world = GameObject::Create("Sprite", card);
    auto& sprite = world.AddComponent<scene::SpriteRenderer>();
    // A green sprite shows that an alpha tween changes the alpha and keeps the rest of the colour.
    sprite.SetColor({0, 1, 0, 1});
    GameObject& hidden = Box("Hidden", &card);
    hidden.SetActive(false);  // tweens act on hidden objects too

    Tween::Alpha(card, 0, 0.1f);
    loop.RunFor(core::Milliseconds(100));
    EXPECT_EQ(card.GetComponent<ui::Image>()->GetColor().a, 0);
    EXPECT_EQ(text.GetColor().a, 0);
    EXPECT_EQ(sprite.GetColor(), (scene::Color{0, 1, 0, 0}));
    EXPECT_EQ(hidden.GetComponent<ui::Image>()->GetColor().a, 0);

    // All alphas are 0 now, so whatever the second fade touches would show. With recursion off,
    // just the card's own image comes back.
    Tween::Alpha(card, 1, 0.1f).SetRecursive(false);
    loop.RunFor(core::Milliseconds(100));
    EXPECT_EQ(card.GetComponent<ui::Image>()->GetColor().a, 1);
    EXPECT_EQ(text.GetColor().a, 0);
    EXPECT_EQ(sprite.GetColor().a, 0);
}

// The scale is 0 when the tween is created and 0.5 when its delay ends, so the halfway value tells
// which of the two was used as the start.
TEST_F(Tweens, ADelayedTweenReadsItsStartValueWhenTheDelayEnds) {
    GameObject& o = Box("Sticker");
    o.GetTransform().SetLocalScale({0, 0, 0});
    Tween::Scale(o, 1, 0.4f).SetDelay(0.1f).SetOnComplete(Note("popped"));
    loop.RunFor(core::Milliseconds(50));
    o.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});  // changed during the delay
    // 90 ms in total, still inside the 100 ms delay.
    loop.RunFor(core::Milliseconds(40));
    EXPECT_EQ(o.GetTransform().LocalScale().x, 0.5f);  // nothing written during the delay
    loop.RunFor(core::Milliseconds(210));              // 0.2 s into the tween: halfway from 0.5
    // Halfway from 0.5 to 1 is 0.75. A start value read at creation would give 0.5 here, well
    // outside the tolerance.
    EXPECT_NEAR(o.GetTransform().LocalScale().x, 0.75f, 0.02f);
    loop.RunFor(core::Milliseconds(200));
    EXPECT_EQ(o.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(trace, std::vector<std::string>{"popped"});

    // An explicit start value replaces the one read.
    Tween::MoveLocalX(o, 100, 0.2f).SetFrom(50.f);
    loop.RunFrame();
    // From 50 to 100 in 0.2 s, the first frame covers 1/12 of the way, about 54.2. Starting from
    // the object's own position would not land in this range.
    EXPECT_GT(o.GetTransform().LocalPosition().x, 50);
    EXPECT_LT(o.GetTransform().LocalPosition().x, 60);
}

// Covers an endless ping-pong first, then finite loops of both kinds side by side.
TEST_F(Tweens, PingPongAndRepeatLoopWithACallbackAtTheEndOfEachCycle) {
    GameObject& pin = Box("Pin");
    int cycles = 0;
    Tween::MoveLocalY(pin, 200, 1).SetEase(Ease::OutCubic).SetLoopPingPong().SetOnCycle([&] { ++cycles; });
    loop.RunFor(core::Milliseconds(1000));
    // One second is exactly one leg. That moment already belongs to the way back, whose mirrored
    // progress is 1 there, so the value is the target itself.
    EXPECT_EQ(pin.GetTransform().LocalPosition().y, 200);
    loop.RunFor(core::Milliseconds(1000));
    EXPECT_NEAR(pin.GetTransform().LocalPosition().y, 0, 1e-3);
    // A cycle is there and back, 2 s in all: turning round at 1 s doesn't count. The 6 s reached
    // below therefore make 3 cycles.
    EXPECT_EQ(cycles, 1);
    loop.RunFor(core::Milliseconds(4000));
    EXPECT_EQ(cycles, 3);
    EXPECT_TRUE(Tween::IsTweening(pin));
    Tween::Cancel(pin);  // an endless loop runs until its object's tweens are cancelled
    const float stopped = pin.GetTransform().LocalPosition().y;
    loop.RunFor(core::Milliseconds(3000));
    // The 3 s since the cancel would have held another full cycle, so neither the position nor the
    // count may change.
    EXPECT_EQ(pin.GetTransform().LocalPosition().y, stopped);
    EXPECT_EQ(cycles, 3);

    // Finite loops: a repeat ends on the target, a ping-pong on the start value.
    GameObject& a = Box("A");
    GameObject& b = Box("B");
    // The repeat runs 3 cycles of 0.5 s and ends at 1.5 s. The ping-pong runs 2 cycles of 2 * 0.25
    // s and ends at 1 s, in the same frame as the second cycle end of the first tween.
    Tween::MoveLocalX(a, 10, 0.5f).SetRepeat(3).SetOnCycle(Note("a cycle")).SetOnComplete(Note("a done"));
    Tween::MoveLocalX(b, 10, 0.25f).SetLoopPingPong(2).SetOnComplete(Note("b done"));
    loop.RunFor(core::Milliseconds(900));
    EXPECT_EQ(trace, (std::vector<std::string>{"a cycle"}));
    // 0.9 s is 0.4 s into the second cycle, so 0.4 / 0.5 of 10 is 8.
    EXPECT_NEAR(a.GetTransform().LocalPosition().x, 8, 0.2f);  // restarted from 0 for its second cycle
    loop.RunFor(core::Milliseconds(600));
    // In one frame, callbacks run in the order their tweens started.
    EXPECT_EQ(trace, (std::vector<std::string>{"a cycle", "a cycle", "b done", "a cycle", "a done"}));
    EXPECT_EQ(a.GetTransform().LocalPosition().x, 10);
    // The target was 10; after an even number of legs the last step writes the start value.
    EXPECT_EQ(b.GetTransform().LocalPosition().x, 0);
}

// The punch curve ends at 0 instead of 1, so the last step must put back the start scale, not the
// target.
TEST_F(Tweens, APunchSwingsTowardTheTargetAndSettlesExactlyOnTheStart) {
    GameObject& number = Box("Number");
    // Both begin outside the range the scale can take, so the first sample replaces them.
    float highest = 0, lowest = 10;
    Tween::Scale(number, Vector3{1.3f, 1.3f, 1}, 1).SetEase(Ease::Punch);
    // Samples 59 of the 60 frames in a second and leaves the final frame for the exact check
    // below.
    for (int i = 0; i < 59; ++i) {
        loop.RunFrame();
        highest = std::max(highest, number.GetTransform().LocalScale().x);
        lowest = std::min(lowest, number.GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(highest, 1.3f, 0.01f);
    // A scale under 1 shows that the swing passes to the other side of the start before it
    // settles.
    EXPECT_LT(lowest, 0.95f);
    loop.RunFrame();
    EXPECT_EQ(number.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

// Runs the four ways of cancelling through the same checks at two moments: between frames halfway
// through, and from inside the tween's own last step. A third part cancels a tween that has
// finished but whose completion is still waiting.
TEST_F(Tweens, CancellingNeverCallsCompletionAndLeavesTheValueWhereItWas) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*cancel)(TweenHandle handle, GameObject& object);
    };
    const Case cases[] = {
        {"by handle", [](TweenHandle h, GameObject&) { h.Cancel(); }},
        {"by id", [](TweenHandle h, GameObject&) { Tween::Cancel(h.Id()); }},
        {"by object", [](TweenHandle, GameObject& o) { Tween::Cancel(o); }},
        {"every tween", [](TweenHandle, GameObject&) { Tween::CancelAll(); }},
    };
    // Each case gets a fresh object, but the trace is shared and must stay empty through all of
    // them.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& o = Box(k.name);
        TweenHandle h =
            Tween::MoveLocalX(o, 100, 0.5f).SetOnComplete(Note("completed")).SetOnCycle(Note("cycle"));
        loop.RunFor(core::Milliseconds(250));
        k.cancel(h, o);
        const float at = o.GetTransform().LocalPosition().x;
        // 250 ms of 500 ms toward 100 is 50. The position is read after the cancel, so a cancel
        // that jumped to either end would fail here.
        EXPECT_NEAR(at, 50, 1);
        loop.RunFor(core::Milliseconds(500));
        EXPECT_EQ(o.GetTransform().LocalPosition().x, at);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(trace.empty());
    }
    // Cancelled by its own last step: the step still writes the end value, but no callback follows.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("from the last step, ") + k.name);
        GameObject& o = Box(k.name);
        TweenHandle h;
        float last = 0;
        // The handle is captured by reference because it is assigned after the tween has been
        // created. That is soon enough: steps run in a later frame, not during the start.
        auto step = [&](float v) {
            last = v;
            // The comparison with exactly 1 singles out the last step, which hands over the target
            // unrounded. The cancel thus comes while the system is still inside that tween's step.
            if (v == 1) k.cancel(h, o);
        };
        h = Tween::Value(o, 0.f, 1.f, 0.1f, step)
                .SetRepeat(1)
                .SetOnComplete(Note("completed"))
                .SetOnCycle(Note("cycle"));
        loop.RunFor(core::Milliseconds(200));
        // The loop ran past the end, so the last step did arrive, and its cancel alone must keep
        // both callbacks away.
        EXPECT_EQ(last, 1);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(trace.empty());
    }
    // Finished in the same frame, then cancelled by an earlier tween's completion: no completion.
    GameObject& first = Box("First");
    GameObject& second = Box("Second");
    TweenHandle later;
    // Both tweens finish in the same frame and both completions are queued; the first one to run
    // cancels the second before its turn. The reference capture lets it see the handle assigned on
    // the next statement.
    Tween::MoveLocalX(first, 5, 0.1f).SetOnComplete([&later] { later.Cancel(); });
    later = Tween::MoveLocalX(second, 5, 0.1f).SetOnComplete(Note("completed"));
    loop.RunFor(core::Milliseconds(100));
    // The position is already at the end because all values are written before the first callback
    // runs.
    EXPECT_EQ(second.GetTransform().LocalPosition().x, 5);
    EXPECT_TRUE(trace.empty());
}

// A target can go in three ways here: the whole object, just the component the tween writes, or
// everything through a scene load.
TEST_F(Tweens, ATweenDiesUncompletedWithItsTarget) {
    GameObject& o = Box("Doomed");
    auto& group = o.AddComponent<ui::CanvasGroup>();
    Tween::MoveLocalX(o, 100, 0.5f).SetOnComplete(Note("moved"));
    Tween::AlphaCanvas(group, 0, 0.5f).SetOnComplete(Note("faded"));
    GameObject& other = Box("Other");
    auto& otherGroup = other.AddComponent<ui::CanvasGroup>();
    Tween::AlphaCanvas(otherGroup, 0, 0.5f).SetOnComplete(Note("other faded"));
    loop.RunFor(core::Milliseconds(100));
    scene::Destroy(o);
    // The object handle stays valid in this case, so the tween has to notice the lost component
    // through its lifetime.
    scene::Destroy(otherGroup);  // the component only: its object lives on
    // Twice the tweens' duration, so a completion that was merely late would show up in the trace.
    loop.RunFor(core::Milliseconds(1000));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(Tween::Count(), 0u);

    // A scene load removes every target.
    GameObject& pulse = Box("Pulse");
    // An endless tween with 30 s legs can't end by itself within the test, so a count of 0 must
    // come from the scene load.
    Tween::Scale(pulse, 1.2f, 30).SetLoopPingPong().SetOnCycle(Note("cycle"));
    scene::SceneManager::RegisterScene("Next", [](scene::Scene&) {});
    scene::SceneManager::LoadScene("Next");
    loop.RunFor(core::Milliseconds(100));
    EXPECT_EQ(Tween::Count(), 0u);
}

// Both tweens start from 0 because neither has written anything when the other is created.
TEST_F(Tweens, TwoTweensOnOnePropertyBothRunAndTheLaterStartedWritesLast) {
    GameObject& o = Box("O");
    Tween::MoveLocalX(o, 100, 0.5f).SetOnComplete(Note("first"));
    Tween::MoveLocalX(o, -100, 1).SetOnComplete(Note("second"));
    loop.RunFor(core::Milliseconds(250));
    // At 0.25 s the first writes 50 and the second then replaces it with a quarter of -100.
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, -25, 0.5f);
    loop.RunFor(core::Milliseconds(250));
    EXPECT_EQ(trace, std::vector<std::string>{"first"});
    // The first tween's last step writes 100 in this very frame, yet the later one still has the
    // final word at half of -100. Losing the property doesn't keep the first from completing.
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, -50, 0.5f);
    loop.RunFor(core::Milliseconds(500));
    EXPECT_EQ(o.GetTransform().LocalPosition().x, -100);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

// Checks the number of steps as well as their values, then the colour and two-component forms.
TEST_F(Tweens, ValueTweensHandEachStepToTheirCallbackAndEndExactly) {
    GameObject& label = Box("Label");
    std::vector<float> steps;
    Tween::Value(label, 10.f, 20.f, 0.05f, [&](float v) { steps.push_back(v); });
    loop.RunFor(core::Milliseconds(50));
    // 0.05 s is three frames. A fourth entry would mean a step at creation or one after the end.
    ASSERT_EQ(steps.size(), 3u);  // three frames of 1/60 s
    // Each frame covers a third of the way: about 13.33, then 16.67, then exactly 20.
    EXPECT_NEAR(steps[0], 10 + 10 * (1 / 60.f) / 0.05f, 1e-3);
    EXPECT_NEAR(steps[1], 10 + 10 * (2 / 60.f) / 0.05f, 1e-3);
    EXPECT_EQ(steps.back(), 20);

    scene::Color seen;
    // Alpha falls while the other channels rise, so swapped colour slots would give a wrong end
    // value.
    Tween::Value(label, scene::Color{0, 0, 0, 1}, scene::Color{1, 1, 1, 0}, 0.2f,
                 [&](scene::Color c) { seen = c; });
    Vector2 v2;
    Tween::Value(label, Vector2{0, 0}, Vector2{4, 8}, 0.2f, [&](Vector2 v) { v2 = v; });
    loop.RunFor(core::Milliseconds(100));
    EXPECT_NEAR(seen.r, 0.5f, 1e-3);
    // 0.1 s of 0.2 s, so y is half of 8.
    EXPECT_NEAR(v2.y, 4, 1e-3);
    loop.RunFor(core::Milliseconds(100));
    EXPECT_EQ(seen, (scene::Color{1, 1, 1, 0}));
    EXPECT_EQ(v2, (Vector2{4, 8}));
}

// Being a component, it has a lifetime that the object-and-method form of SetOnComplete picks up,
// so the callback can be dropped once this is destroyed.
class Owner : public scene::Component {
public:
    std::vector<std::string>* trace = nullptr;
    void Done() { trace->push_back("owner done"); }
};

// One run mixes a reader, a thrower and a callback with a removed owner, to show that none of them
// disturbs the others.
TEST_F(Tweens, CallbacksRunAfterEveryTweenHasAdvancedAndSkipRemovedOwners) {
    GameObject& a = Box("A");
    GameObject& b = Box("B");
    // No position in this test can be -1, so a callback that never ran is told apart from one that
    // saw an early value.
    float bWhenADone = -1;
    Tween::MoveLocalX(a, 1, 0.1f).SetOnComplete([&] { bWhenADone = b.GetTransform().LocalPosition().x; });
    // If the first completion ran before this tween advanced, it would read the position of the
    // frame before, about 0.83.
    Tween::MoveLocalX(b, 1, 0.1f);  // started later, finishes in the same frame
    // A throwing callback is reported; the others still run.
    Tween::MoveLocalY(a, 1, 0.1f).SetOnComplete([] { throw std::runtime_error("callback failed"); });
    GameObject& watcher = GameObject::Create("Watcher");
    Owner& owner = watcher.AddComponent<Owner>();
    owner.trace = &trace;
    // The tween's target stays alive and just the callback's owner goes, so the tween itself runs
    // to its end and only the call is skipped.
    Tween::MoveLocalY(b, 1, 0.1f).SetOnComplete(&owner, &Owner::Done);
    // Ends at 0.2 s, well after the throwing callback, and so shows that tweens and callbacks keep
    // working in later frames.
    Tween::MoveLocalX(watcher, 1, 0.2f).SetOnComplete(Note("after"));
    loop.RunFor(core::Milliseconds(50));
    scene::Destroy(owner);  // the callback's owner is removed before the tween ends
    loop.RunFor(core::Milliseconds(150));
    // The value was read inside the first completion, so 1 means the later-started tween had
    // already written its end value.
    EXPECT_EQ(bWhenADone, 1);
    // Exactly one entry: the exception was reported once and the skipped owner callback added
    // nothing.
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_NE(context.Exceptions().Entries()[0].find("callback failed"), std::string::npos);
    EXPECT_EQ(trace, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace platform::tween
