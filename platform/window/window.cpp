#include "platform/window/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/core/engine_log.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"

namespace platform::window {
namespace {

constexpr auto FramePeriod = std::chrono::nanoseconds(16'666'667);
// Minimised, nothing is seen; the loop still runs (the backend's replies, the timers) at a trickle.
constexpr auto HiddenFramePeriod = std::chrono::milliseconds(100);

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool IsPortrait(int width, int height) {
    return height > width;
}

}  // namespace

WindowSize FitWithin(WindowSize wanted, WindowSize bounds) {
    if (wanted.width <= 0 || wanted.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return wanted;
    if (wanted.width <= bounds.width && wanted.height <= bounds.height) return wanted;
    const double scale = std::min(static_cast<double>(bounds.width) / wanted.width,
                                  static_cast<double>(bounds.height) / wanted.height);
    return {std::max(1, static_cast<int>(std::floor(wanted.width * scale))),
            std::max(1, static_cast<int>(std::floor(wanted.height * scale)))};
}

Window::Window(core::RunContext& context, WindowSettings settings)
    : loop(context.Loop()), log(context.Log()), feed(settings.Size.width, settings.Size.height) {
    // A driver chosen in the environment (SDL_VIDEODRIVER) or by the program (a test's "dummy") stands.
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!chosen || !*chosen) {
        // Left to itself SDL would also try the console's drivers (KMS/DRM), and Wayland's library
        // complains on stderr when it finds no desktop; only the desktops the environment names are tried.
        std::string drivers;
        if (HasEnvironment("WAYLAND_DISPLAY")) drivers = "wayland";
        if (HasEnvironment("DISPLAY")) drivers = drivers.empty() ? "x11" : "x11," + drivers;
        if (drivers.empty()) throw NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(SDL_GetError());
    window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              settings.Size.width, settings.Size.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplay(error);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    feed.SetWindowSize(w, h);
    renderer = std::make_unique<render::Renderer>();
    pumpHook = loop.AddHook(core::Phase::Input, input::InputHookOrder::Devices, [this] {
        PumpEvents();
        FollowScreenTurn();
    });
    presentHook = loop.AddHook(core::Phase::Render, 0, [this] { Present(); });
}

Window::~Window() {
    pumpHook.Reset();
    presentHook.Reset();
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Run(const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!CloseRequested()) {
        loop.RunFrame();
        if (stop && stop()) return;
        next += input::InputSystem::Current().Paused() ? std::chrono::nanoseconds(HiddenFramePeriod)
                                                       : FramePeriod;
        const auto now = Clock::now();
        // A frame that ran late starts the next one now rather than hurrying to catch up.
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    log.Info("Window closed: pausing the app before it stops");
    input::InputSystem::Current().SetPaused(true);
    loop.RunFrame();
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            ownResize && *ownResize == WindowSize{event.window.data1, event.window.data2}) {
            // The echo of a size the window gave itself: the screen has it already and may have turned
            // again since, so taking it now would undo the turn.
            ownResize.reset();
            continue;
        }
        feed.Feed(event);
    }
}

void Window::FollowScreenTurn() {
    const int screenWidth = input::Screen::Width();
    const int screenHeight = input::Screen::Height();
    const bool portrait = IsPortrait(screenWidth, screenHeight);
    const WindowSize current = Size();
    if (portrait == IsPortrait(current.width, current.height)) return;
    WindowSize next;
    if (beforeTurn && IsPortrait(beforeTurn->width, beforeTurn->height) == portrait) {
        // Turning back: the size the window had, not the turned one's swap (which was fitted).
        next = *beforeTurn;
        beforeTurn.reset();
    } else {
        beforeTurn = current;
        SDL_Rect usable{};
        WindowSize bounds{screenWidth, screenHeight};
        if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) == 0)
            bounds = {usable.w, usable.h};
        next = FitWithin({screenWidth, screenHeight}, bounds);
    }
    ownResize = next;
    SDL_SetWindowSize(window, next.width, next.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    feed.SetWindowSize(next.width, next.height);
}

void Window::Present() {
    renderer->Draw();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        log.Error(std::string("Window: no surface to present on: ") + SDL_GetError());
        return;
    }
    SDL_Surface* frame = renderer->Surface();
    // The frame is opaque wherever it is drawn: copied, not alpha-blended, onto the window (blending
    // would cost several milliseconds a frame at 1280x720).
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    // The window may not have taken the screen's size yet (a resize on its way): the frame is stretched
    // over it for that frame rather than cut.
    const int blitted = frame->w == surface->w && frame->h == surface->h
                            ? SDL_BlitSurface(frame, nullptr, surface, nullptr)
                            : SDL_BlitScaled(frame, nullptr, surface, nullptr);
    if (blitted != 0 || SDL_UpdateWindowSurface(window) != 0) {
        log.Error(std::string("Window: the frame could not be presented: ") + SDL_GetError());
        return;
    }
    if (++presented == 1) log.Info("Window: first frame presented");
}

void Window::PushMouse(std::uint32_t type, scene::Vector2 point) {
    const SDL_Point at = feed.WindowPixel(point);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.state = mouseDown ? SDL_BUTTON_LMASK : 0;
        event.motion.x = at.x;
        event.motion.y = at.y;
    } else {
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = at.x;
        event.button.y = at.y;
    }
    if (SDL_PushEvent(&event) < 0)
        log.Error(std::string("Window: a mouse event could not be queued: ") + SDL_GetError());
}

void Window::MouseDown(scene::Vector2 point) {
    mouseDown = true;
    PushMouse(SDL_MOUSEBUTTONDOWN, point);
}

void Window::MouseMove(scene::Vector2 point) {
    PushMouse(SDL_MOUSEMOTION, point);
}

void Window::MouseUp(scene::Vector2 point) {
    mouseDown = false;
    PushMouse(SDL_MOUSEBUTTONUP, point);
}

}  // namespace platform::window
