#pragma once
// Window: the desktop window of one run. Opening it makes the screen the window's size; it then hooks
// the main loop:
// - Input phase, before the devices are sampled: the window's events go into the input layer
//   (EventFeed), and a turn of the screen (a portrait request swaps the screen's width and height) turns
//   the window's aspect, fitted to the desktop, the screen then taking the fitted size; turning back
//   gives the window the size it had.
// - Render phase: the active scene is drawn (render::Renderer) and presented.
// Whoever runs the loop (Run, or a script) gets a live window. Opening throws NoDisplay when SDL has no
// video device or cannot make the window. With no video driver chosen only the desktops the environment
// names (DISPLAY: X11, WAYLAND_DISPLAY: Wayland) are tried, so a machine without one reports no display
// rather than taking over a console.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/run_context.h"
#include "platform/core/subscription.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/window/event_feed.h"

namespace platform::window {

class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// `wanted` scaled down, keeping its aspect, until it fits within `bounds` (as is when it fits).
WindowSize FitWithin(WindowSize wanted, WindowSize bounds);

struct WindowSettings {
    std::string Title = "Ostrevan";
    WindowSize Size{1280, 720};
};

class Window final : public ui::IMouseFeed {
public:
    Window(core::RunContext& context, WindowSettings settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Runs frames on the real clock, about 60 a second (a few while minimised), until `stop()` holds
    /// after a frame or the window is closed. Closing pauses the app first and runs one more frame, so
    /// the game saves as it does on a pause.
    void Run(const std::function<bool()>& stop = {});

    bool CloseRequested() const { return feed.QuitRequested(); }
    std::uint64_t FramesPresented() const { return presented; }
    WindowSize Size() const { return {feed.WindowWidth(), feed.WindowHeight()}; }

    // The mouse through the window's own event queue, for scripts: such a click takes a real click's way.
    void MouseDown(scene::Vector2 point) override;
    void MouseMove(scene::Vector2 point) override;
    void MouseUp(scene::Vector2 point) override;

private:
    void PumpEvents();
    void FollowScreenTurn();
    void Present();
    void PushMouse(std::uint32_t type, scene::Vector2 point);

    core::MainLoop& loop;
    core::EngineLog& log;
    SDL_Window* window = nullptr;
    EventFeed feed;
    std::unique_ptr<render::Renderer> renderer;
    std::uint64_t presented = 0;
    /// The window's size before the screen last turned, to go back to.
    std::optional<WindowSize> beforeTurn;
    /// The size the window last gave itself, until its size event comes back.
    std::optional<WindowSize> ownResize;
    bool mouseDown = false;
    core::Subscription pumpHook;
    core::Subscription presentHook;
};

}  // namespace platform::window
