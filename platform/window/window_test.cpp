// The window itself on SDL's "dummy" video driver (a framebuffer without a display, 1024x768 desktop):
// the screen it gives the scene, the frames it presents, the turn of a portrait request, and a click fed
// through its own event queue.

#include "platform/window/window.h"

#include <gmock/gmock.h>

#include "platform/input/screen.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::window {
namespace {

using ::testing::ElementsAre;

class DummyWindow : public ui::testing::UiTest {
protected:
    DummyWindow() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
    std::unique_ptr<Window> window = std::make_unique<Window>(context, WindowSettings{"test", {640, 360}});
    void Frame() { loop.RunFrame(); }
};

TEST_F(DummyWindow, TheScreenIsTheWindowsAndEachFrameIsPresented) {
    EXPECT_EQ(input::Screen::Width(), 640);
    EXPECT_EQ(input::Screen::Height(), 360);
    EXPECT_EQ(window->FramesPresented(), 0U);
    Frame();
    Frame();
    EXPECT_EQ(window->FramesPresented(), 2U);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(DummyWindow, APortraitRequestTurnsTheWindowFittedToTheDesktopAndBackToItsOwnSize) {
    Frame();
    input::Screen::SetOrientation(input::ScreenOrientation::Portrait);
    Frame();
    // 360x640 fits the 1024x768 desktop as is.
    EXPECT_EQ(window->Size(), (WindowSize{360, 640}));
    EXPECT_EQ(input::Screen::Width(), 360);
    input::Screen::SetOrientation(input::ScreenOrientation::LandscapeLeft);
    Frame();
    EXPECT_EQ(window->Size(), (WindowSize{640, 360}));

    // A window the player made larger, as tall as the desktop allows when turned.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1000;
    resized.window.data2 = 600;
    ASSERT_EQ(SDL_PushEvent(&resized), 1);
    Frame();
    EXPECT_EQ(input::Screen::Width(), 1000);
    input::Screen::SetOrientation(input::ScreenOrientation::Portrait);
    Frame();
    EXPECT_EQ(window->Size(), (WindowSize{460, 768}));
    EXPECT_EQ(input::Screen::Width(), 460);
    EXPECT_EQ(input::Screen::Height(), 768);
    Frame();
    EXPECT_EQ(window->Size(), (WindowSize{460, 768})) << "a fitted portrait screen is not turned again";
    input::Screen::SetOrientation(input::ScreenOrientation::LandscapeLeft);
    Frame();
    EXPECT_EQ(window->Size(), (WindowSize{1000, 600}));
    EXPECT_EQ(input::Screen::Width(), 1000);
}

TEST_F(DummyWindow, AClickThroughTheWindowsEventQueueReachesTheButton) {
    MakeButton("Left", canvas, {-150, 0}, {100, 100});
    MakeButton("Right", canvas, {150, 0}, {100, 100});
    Frame();
    driver.UseMouse(*window);
    driver.Click("Canvas/Right");
    driver.Click("Canvas/Left");
    EXPECT_THAT(trace, ElementsAre("Right.onClick", "Left.onClick"));
}

}  // namespace
}  // namespace platform::window
