// The window's SDL events reach the input layer as a person's touches, keys and pauses would: made-up
// events (no display needed) fed into a run on the virtual clock, read back as what the scene receives.

#include "platform/window/event_feed.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/keyboard.h"
#include "platform/input/screen.h"
#include "platform/ui/ui_test_fixture.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

using ::testing::ElementsAre;
using ui::testing::Lines;

// The event is zeroed first, so fields a test does not set are 0. A `which` of 0 stands for an
// ordinary mouse, while SDL_TOUCH_MOUSEID marks a mouse event made from a touch.
SDL_Event MouseButton(std::uint32_t type, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT,
                      std::uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, unlike the pixel coordinates of the mouse
// helpers.
SDL_Event Finger(std::uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(std::uint32_t type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed-size buffer, so longer text would be cut, but it stays terminated.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// The two data values matter only for a size change, where they are the new width and height.
SDL_Event WindowEvent(std::uint8_t which, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

/// A window of half the test screen's size (960x540 over 1920x1080), so every point is scaled and turned.
class WindowEvents : public ui::testing::UiTest {
protected:
    // Constructing the feed does not touch the screen's resolution, so the factor of 2 holds until
    // a test feeds a size change.
    EventFeed feed{960, 540};
    // Fed pointer, key and pause events are checked after a frame has run, because the loop is
    // what carries them to the scene.
    void Frame() { loop.RunFrame(); }
};

TEST_F(WindowEvents, AClickInTheWindowClicksTheButtonDrawnThereAndOnlyThere) {
    // Buttons at the top-left and the bottom-right quarter of the screen: a turned or unscaled point hits
    // the wrong one or none.
    MakeButton("TopLeft", canvas, {-480, 270});
    MakeButton("BottomRight", canvas, {480, -270});
    Frame();
    // Pixel (240, 135) becomes screen point (481, 809). The button's centre is at (960 - 480, 540
    // + 270) = (480, 810), so the press lands one unit off its middle.
    feed.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 240, 135));
    Frame();
    feed.Feed(MouseButton(SDL_MOUSEBUTTONUP, 240, 135));
    Frame();
    // ElementsAre matches the whole trace, so a second click or one on the other button would fail
    // too.
    EXPECT_THAT(trace, ElementsAre("TopLeft.onClick"));
    trace.clear();
    // This pixel becomes (1441, 269), next to the second button's centre at (1440, 270).
    feed.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 720, 405));
    Frame();
    feed.Feed(MouseButton(SDL_MOUSEBUTTONUP, 720, 405));
    Frame();
    EXPECT_THAT(trace, ElementsAre("BottomRight.onClick"));
}

TEST_F(WindowEvents, WindowPixelsAndScreenPointsMapBothWays) {
    // The top-left pixel's centre is (0.5, 0.5) in the window. Doubled and turned it is (1, 1079),
    // not (0, 1080), which shows that the half pixel is applied before scaling.
    EXPECT_EQ(feed.ScreenPoint(0, 0), (scene::Vector2{1, 1079}));
    EXPECT_EQ(feed.ScreenPoint(959, 539), (scene::Vector2{1919, 1}));
    // The two opposite corners would expose an offset of one pixel in either direction, as the
    // result would fall outside the window.
    for (const SDL_Point pixel : {SDL_Point{0, 0}, SDL_Point{240, 135}, SDL_Point{959, 539}}) {
        const SDL_Point back =
            feed.WindowPixel(feed.ScreenPoint(static_cast<float>(pixel.x), static_cast<float>(pixel.y)));
        EXPECT_EQ(back.x, pixel.x);
        EXPECT_EQ(back.y, pixel.y);
    }
}

TEST_F(WindowEvents, MouseButtonsMapToTheInputLayersAndTouchMadeMouseEventsAreSkipped) {
    struct Case {
        std::uint8_t sdlButton;
        std::uint32_t which;
        int expected;  // the input layer's button, or -1 for none
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 0, 0},
        {SDL_BUTTON_RIGHT, 0, 1},
        {SDL_BUTTON_MIDDLE, 0, 2},
        {SDL_BUTTON_X1, 0, -1},
        {SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sdlButton));
        feed.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, c.sdlButton, c.which));
        Frame();
        // Every button is checked, so a press must set the expected one and no other. An expected
        // value of -1 equals no index and thus demands that none is down.
        for (int b = 0; b < input::InputSystem::MouseButtons; ++b)
            EXPECT_EQ(input::Input::GetMouseButtonDown(b), b == c.expected) << b;
        feed.Feed(MouseButton(SDL_MOUSEBUTTONUP, 100, 100, c.sdlButton, c.which));
        Frame();
        // The extra frame puts the release behind, so the next case starts without a button change
        // left over.
        Frame();
    }
    // Moves are followed without a button held: 480.5 * 2 = 961 and (540 - 270 - 0.5) * 2 = 539.
    feed.Feed(MouseMotion(480, 270));
    Frame();
    EXPECT_EQ(input::Input::MousePosition(), (scene::Vector2{961, 539}));
}

TEST_F(WindowEvents, FingersTakeTheLowestFreeIdAndFollowTheirOwnMoves) {
    // SDL's finger ids are arbitrary numbers. The first finger down gets 0 and the second 1, even
    // though 42 is smaller than 7001.
    feed.Feed(Finger(SDL_FINGERDOWN, 7001, 0.25F, 0.25F));
    feed.Feed(Finger(SDL_FINGERDOWN, 42, 0.75F, 0.75F));
    Frame();
    ASSERT_EQ(input::Input::TouchCount(), 2);
    EXPECT_EQ(input::Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(input::Input::GetTouch(1).fingerId, 1);
    // 0.75 * 1920 = 1440 from the left and (1 - 0.75) * 1080 = 270 from the bottom, with no half
    // pixel because touches are fractions.
    EXPECT_EQ(input::Input::GetTouch(1).position, (scene::Vector2{1440, 270}));

    feed.Feed(Finger(SDL_FINGERUP, 7001, 0.25F, 0.25F));
    feed.Feed(Finger(SDL_FINGERMOTION, 42, 0.5F, 0.5F));
    feed.Feed(Finger(SDL_FINGERMOTION, 99, 0.5F, 0.5F));  // never went down here: ignored
    Frame();
    // The lifted touch has to be gone before the next finger lands, or the count below would be
    // three.
    Frame();
    feed.Feed(Finger(SDL_FINGERDOWN, 5, 0.1F, 0.1F));
    Frame();
    ASSERT_EQ(input::Input::TouchCount(), 2);
    // Finger 42 keeps id 1 although it is now first in the list: the index passed to GetTouch is a
    // position, not a finger id.
    EXPECT_EQ(input::Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(input::Input::GetTouch(0).position, (scene::Vector2{960, 540}));
    EXPECT_EQ(input::Input::GetTouch(1).fingerId, 0);  // the freed id again
}

// Writes each keyboard callback into the test's trace. The trace pointer is used unchecked, so it
// has to be set before the target is registered.
struct KeyTarget : input::IKeyboardTarget {
    Lines* trace = nullptr;
    void OnTextTyped(std::string_view utf8) override { trace->push_back("text " + std::string(utf8)); }
    void OnBackspace() override { trace->push_back("backspace"); }
    void OnSubmit() override { trace->push_back("submit"); }
    void OnKeyboardFocusLost() override { trace->push_back("lost"); }
};

TEST_F(WindowEvents, TypingGoesToTheKeyboardSourceAndOtherKeysDoNot) {
    KeyTarget target;
    target.trace = &trace;
    input::Keyboard::Current().SetTarget(target, {});
    feed.Feed(Text("Mia"));
    // Two UTF-8 bytes forming one character have to arrive together as a single text.
    feed.Feed(Text("\xC3\xA9"));
    feed.Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    // Neither this release nor the letter key pressed next may leave an entry: backspace acts on
    // the press, and letters count only as text events.
    feed.Feed(Key(SDL_KEYUP, SDLK_BACKSPACE));
    feed.Feed(Key(SDL_KEYDOWN, SDLK_a));
    feed.Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
    feed.Feed(Key(SDL_KEYDOWN, SDLK_KP_ENTER));
    Frame();
    EXPECT_THAT(trace, ElementsAre("text Mia", "text \xC3\xA9", "backspace", "submit", "submit"));
    // The target is a local object, so it is taken off the keyboard before it goes out of scope.
    input::Keyboard::Current().ClearTarget(target);
}

TEST_F(WindowEvents, ArrowKeysHoldTheAxesWhilePressedAndLetGoOnFocusLoss) {
    // Both axes are read at each step, so an arrow that disturbed the other pair would be noticed.
    auto raw = [] {
        return std::vector<float>{input::Input::GetAxisRaw("Horizontal"),
                                  input::Input::GetAxisRaw("Vertical")};
    };
    struct Step {
        SDL_Event event;
        std::vector<float> axes;
    };
    // The steps share one feed and build on each other, so their order matters. Releasing right in
    // the fourth gives -1 only because left is still held from the third, and the last release
    // changes nothing because losing the focus had already cleared left.
    const Step steps[] = {
        {Key(SDL_KEYDOWN, SDLK_RIGHT), {1, 0}},
        {Key(SDL_KEYDOWN, SDLK_RIGHT), {1, 0}},  // a repeat changes nothing
        {Key(SDL_KEYDOWN, SDLK_LEFT), {0, 0}},   // both held cancel out
        {Key(SDL_KEYUP, SDLK_RIGHT), {-1, 0}},
        {Key(SDL_KEYDOWN, SDLK_UP), {-1, 1}},
        {Key(SDL_KEYUP, SDLK_UP), {-1, 0}},
        {Key(SDL_KEYDOWN, SDLK_DOWN), {-1, -1}},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {0, 0}},
        {Key(SDL_KEYUP, SDLK_LEFT), {0, 0}},  // its release, after the focus came back
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        feed.Feed(steps[i].event);
        Frame();
        EXPECT_EQ(raw(), steps[i].axes) << "step " << i;
    }
    // Held over frames, the smoothed axis ramps rather than jumping: a third of the way after ~1/9 s.
    feed.Feed(Key(SDL_KEYDOWN, SDLK_RIGHT));
    for (int i = 0; i < 6; ++i) Frame();
    // Six frames at 60 a second are 0.1 s, and at 3 units a second the axis reaches 0.3. The
    // tolerance of 0.02 is less than one frame's step of 0.05, so a frame too many or too few
    // fails.
    EXPECT_NEAR(input::Input::GetAxis("Horizontal"), 6.0 / 60 * 3, 0.02);
}

// Notes pause notices in the order they come. The trace pointer must be set before the first
// notice.
class PauseRecorder : public scene::Component {
public:
    Lines* trace = nullptr;

protected:
    void OnApplicationPause(bool paused) override { trace->push_back(paused ? "pause" : "resume"); }
};

TEST_F(WindowEvents, MinimisingPausesTheAppAndRestoringResumesIt) {
    scene::GameObject::Create("Listener").AddComponent<PauseRecorder>().trace = &trace;
    Frame();
    // Each event is paired with the notice it should cause, or null when the state does not
    // change. Minimising after hiding is silent because the app is already paused, and a single
    // shown event then resumes it.
    const std::pair<std::uint8_t, const char*> events[] = {
        {SDL_WINDOWEVENT_SHOWN, nullptr},  // not paused: no notice
        {SDL_WINDOWEVENT_MINIMIZED, "pause"},  {SDL_WINDOWEVENT_RESTORED, "resume"},
        {SDL_WINDOWEVENT_HIDDEN, "pause"},     {SDL_WINDOWEVENT_MINIMIZED, nullptr},
        {SDL_WINDOWEVENT_SHOWN, "resume"},     {SDL_WINDOWEVENT_MINIMIZED, "pause"},
        {SDL_WINDOWEVENT_MAXIMIZED, "resume"},
    };
    Lines expected;
    for (const auto& [event, notice] : events) {
        feed.Feed(WindowEvent(event));
        Frame();
        if (notice) expected.push_back(notice);
        // The trace is not cleared between events, so comparing the full list catches a missing,
        // repeated or late notice at the event that caused it.
        EXPECT_EQ(trace, expected) << static_cast<int>(event);
    }
}

TEST_F(WindowEvents, ANewWindowSizeIsTheScreensAndClosingAsksToQuit) {
    // No frame is needed before the checks, since the feed sets the screen's resolution while
    // handling the event.
    feed.Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700));
    EXPECT_EQ(input::Screen::Width(), 1000);
    EXPECT_EQ(input::Screen::Height(), 700);
    feed.Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 700));  // a bogus size is ignored
    EXPECT_EQ(input::Screen::Width(), 1000);
    // Window and screen now have the same size, so the scale is 1 and only the half pixel and the
    // turn remain: 999 + 0.5 and 700 - 0 - 0.5. It also shows that the ignored size did not change
    // the window's stored width.
    EXPECT_EQ(feed.ScreenPoint(999, 0), (scene::Vector2{999.5F, 699.5F}));

    EXPECT_FALSE(feed.QuitRequested());
    feed.Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(feed.QuitRequested());
    // A second feed is used because the first one's quit flag stays set and would hide whether
    // SDL_QUIT works by itself.
    EventFeed other(100, 100);
    SDL_Event quit{};
    quit.type = SDL_QUIT;  // the close button of the last window, or SIGINT
    other.Feed(quit);
    EXPECT_TRUE(other.QuitRequested());
}

TEST(FitWithin, AWindowTooBigForTheDesktopShrinksKeepingItsAspect) {
    struct Case {
        WindowSize wanted, bounds, expected;
    };
    // The tighter side sets one scale for both. For 720x1280 in 1280x1024 the height gives 1024 /
    // 1280 = 0.8, and 720 * 0.8 = 576. In 1920x1080 the width comes to 607.5 and is expected as
    // 607, rounded down. For 3000x1000 the width decides, at 0.5.
    const Case cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}},  // fits: as is
        {{720, 1280}, {1280, 1024}, {576, 1024}},  // the turned window on a short desktop
        {{720, 1280}, {1920, 1080}, {607, 1080}}, {{3000, 1000}, {1500, 1000}, {1500, 500}},  // too wide
        {{1280, 720}, {0, 0}, {1280, 720}},  // no desktop size known
    };
    for (const Case& c : cases) EXPECT_EQ(FitWithin(c.wanted, c.bounds), c.expected) << c.wanted.width;
}

}  // namespace
}  // namespace platform::window
