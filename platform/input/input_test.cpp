// The input layer: touch phases per frame, presses that never get lost, the primary pointer, axes, the
// pause notice and the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace platform::input {
namespace {

// Each test feeds raw events to the InputSystem, runs a frame so that they are sampled, and reads
// the result back through Input.
class InputTest : public testing_support::SceneTestBase {
protected:
    InputSystem& device = InputSystem::Current();
    void Frame() { loop.RunFrame(); }
};

// Lists the phases in touch index order, so comparing the whole vector checks the number of
// touches as well as their phases.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (int i = 0; i < Input::TouchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
    return out;
}

TEST_F(InputTest, ATouchReportsOnePhasePerFrameAndLeavesTheFrameAfterItEnds) {
    device.TouchDown(0, {100, 200});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));

    Frame();
    // With no new event the finger still counts as a touch; it only changes from Began to
    // Stationary.
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Stationary});

    device.TouchMove(0, {110, 190});
    // Two moves before one sample merge into a single Moved phase. The delta runs from the last
    // frame's position to the newest one: 130 - 100 = 30 and 180 - 200 = -20.
    device.TouchMove(0, {130, 180});
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -20}));

    device.TouchDown(1, {500, 500});
    // One finger lifts in the same frame as another lands. The ended touch keeps index 0 and shows
    // where it was lifted, and the new one follows at index 1.
    device.TouchUp(0, {140, 180});
    Frame();
    EXPECT_EQ(Phases(), (std::vector{TouchPhase::Ended, TouchPhase::Began}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{140, 180}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Frame();
    // The ended touch is gone one frame later, so finger 1 moves down to index 0. An index is
    // therefore valid for one frame only; fingerId is what identifies a finger across frames.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // One touch is left, so index 1 is past the end and throws.
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    device.TouchCancel(1);
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Canceled});
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesAreSeenInTwoFrames) {
    // A quick flick: all of it arrives before one sample; the press is seen where it went down, the
    // moves and the release in the next frame.
    device.TouchDown(0, {10, 10});
    device.TouchMove(0, {11, 10});
    device.TouchUp(0, {12, 10});
    // The mouse gets the same flick as the finger, and its press and release must be split over
    // two frames too.
    device.MouseDown({50, 60});
    device.MouseMove({55, 60});
    device.MouseUp({58, 60});
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 10}));
    EXPECT_TRUE(device.MousePressedThisFrame(0));
    EXPECT_FALSE(device.MouseReleasedThisFrame(0));
    // The position stays at the press point in this frame, although the move and the release have
    // already been fed.
    EXPECT_EQ(device.RawMousePosition(), (Vector2{50, 60}));
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Ended});
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{12, 10}));
    // The delta covers the move to 11 and the release at 12 together: 12 - 10 = 2.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{2, 0}));
    EXPECT_FALSE(device.MousePressedThisFrame(0));
    EXPECT_TRUE(device.MouseReleasedThisFrame(0));
    EXPECT_EQ(device.RawMousePosition(), (Vector2{58, 60}));
    // Measured from the press seen in the frame before: 58 - 50 = 8.
    EXPECT_EQ(device.RawMouseDelta(), (Vector2{8, 0}));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(device.MouseReleasedThisFrame(0));

    // A finger lifted and put down again before a sample is two touches in two frames.
    device.TouchDown(3, {1, 1});
    Frame();
    device.TouchUp(3, {1, 1});
    // The finger id is reused before the lift was sampled. The new press is held back for a frame,
    // so the old touch can still report Ended.
    device.TouchDown(3, {9, 9});
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Ended});
    Frame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{9, 9}));
}

TEST_F(InputTest, ThePrimaryPointerIsMouseButtonZeroOrTheFirstTouch) {
    // A local type named plain Frame would hide the fixture's Frame(), and the calls below would
    // create a value instead of running a frame.
    struct Frame_ {
        bool down, held, up;
    };
    const auto state = [] {
        return Frame_{Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    };
    // The label is printed on failure, because the line reported is the one in this lambda and not
    // that of the calling step.
    const auto expect = [&](Frame_ want, const char* when) {
        const Frame_ got = state();
        EXPECT_EQ(got.down, want.down) << when;
        EXPECT_EQ(got.held, want.held) << when;
        EXPECT_EQ(got.up, want.up) << when;
    };

    device.MouseDown({10, 20});
    Frame();
    // In the frame of the press, down and held are both true; in the frame of the release, held is
    // already false.
    expect({true, true, false}, "mouse pressed");
    Frame();
    expect({false, true, false}, "mouse held");
    device.MouseUp({10, 20});
    Frame();
    expect({false, false, true}, "mouse released");
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 20}));

    device.TouchDown(0, {300, 400});
    Frame();
    expect({true, true, false}, "touch began");
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 400}));  // the mouse position follows the touch
    // The touch replaces only what Input reports; the mouse's own position is left alone.
    EXPECT_EQ(device.RawMousePosition(), (Vector2{10, 20}));
    device.TouchUp(0, {320, 400});
    Frame();
    expect({false, false, true}, "touch ended");
    // The touch still supplies the position in the frame in which it ends.
    EXPECT_EQ(Input::MousePosition(), (Vector2{320, 400}));
    Frame();
    expect({false, false, false}, "idle");
    // With no touch left, the pointer returns to where the mouse was last seen.
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 20}));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, AxesRampTowardTheRawValueAndSnapBackOnReversal) {
    // A fixed frame length makes the ramp exact: the 0.3 reached after 100 ms is a rate of 3 per
    // second.
    loop.SetFrameLength(core::Milliseconds(100));
    device.SetAxisRaw("Horizontal", 1);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    // Six frames in all would give 6 * 0.3 = 1.8 without the cap.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);  // capped at the raw value

    device.SetAxisRaw("Horizontal", -1);  // reversing starts from 0
    Frame();
    // Ramping down from 1 would have given 0.7; the snap to 0 comes first, then one step of 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);

    device.SetAxisRaw("Horizontal", 0);
    Frame();
    // One step of 0.3 brings -0.3 back to 0 without overshooting.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    // An unknown axis name throws both when read and when set, rather than counting as 0.
    EXPECT_THROW(Input::GetAxis("Jump"), core::Exception);
    EXPECT_THROW(device.SetAxisRaw("Fire1", 1), core::Exception);
}

// Update and OnApplicationPause write through trace without a null check, so it must be set before
// the first frame runs.
class PauseRecorder : public scene::Component {
public:
    std::vector<std::string>* trace = nullptr;

protected:
    void OnApplicationPause(bool paused) override { trace->push_back(paused ? "pause" : "resume"); }
    void Update() override { trace->push_back("update"); }
};

TEST_F(InputTest, ThePauseNoticeReachesComponentsOnceInTheInputPhase) {
    std::vector<std::string> trace;
    auto& object = scene::GameObject::Create("Listener");
    object.AddComponent<PauseRecorder>().trace = &trace;
    Frame();
    // Drops what the first frame recorded, so that the checks below see only their own frames.
    trace.clear();

    device.SetPaused(true);
    // A repeated request within one frame still gives one notice.
    device.SetPaused(true);
    Frame();
    // The notice comes before that frame's Update, and Update goes on running while paused.
    EXPECT_EQ(trace, (std::vector<std::string>{"pause", "update"}));
    trace.clear();
    device.SetPaused(true);  // no change, no notice
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"update"}));
    trace.clear();
    device.SetPaused(false);
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"resume", "update"}));
}

TEST_F(InputTest, TheScreenIsTheDevicesScreen) {
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    // The landscape size of 1920 x 1080 is swapped, not scaled.
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(device::Device::Current().Info.Orientation, ScreenOrientation::Portrait);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    // AutoRotation leaves the portrait size in place.
    EXPECT_EQ(Screen::Width(), 1080);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::Width(), 1920);
    Screen::SetResolution(800, 600);
    EXPECT_EQ(device::Device::Current().Info.ScreenWidth, 800);
    // A single side of zero is enough to reject the size.
    EXPECT_THROW(Screen::SetResolution(0, 600), std::invalid_argument);
}

}  // namespace
}  // namespace platform::input
