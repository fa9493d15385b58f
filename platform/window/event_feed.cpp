/*
 * Translates SDL events into calls on the input system, the keyboard and the screen. Feed is the
 * entry point and passes window and key events on to their own methods. Pointer positions go
 * through ScreenPoint, which relies on the window size stored here and the current screen size.
 * Arrow flags and finger ids persist between events, because SDL reports changes rather than the
 * whole state. A quit request stays set once made.
 */
#include "platform/window/event_feed.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_system.h"
#include "platform/input/keyboard.h"
#include "platform/input/screen.h"

namespace platform::window {
namespace {

/// The input layer's button for an SDL mouse button, or -1 for one it has none for.
int ButtonOf(std::uint8_t sdlButton) {
    // SDL numbers the middle button before the right one, so subtracting one from its number would
    // swap the two.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

float AxisOf(bool negative, bool positive) {
    return static_cast<float>(static_cast<int>(positive) - static_cast<int>(negative));
}

}  // namespace

// Sizes are raised to at least 1 because ScreenPoint divides by them. The screen's resolution is
// left alone, so window and screen may differ in scale until SetWindowSize is called.
EventFeed::EventFeed(int width, int height)
    : windowWidth(std::max(1, width)), windowHeight(std::max(1, height)) {}

void EventFeed::SetWindowSize(int width, int height) {
    // A size with either side at zero or below is dropped whole, which keeps the divisors positive
    // and the window and screen in step.
    if (width <= 0 || height <= 0) return;
    windowWidth = width;
    windowHeight = height;
    input::Screen::SetResolution(width, height);
}

scene::Vector2 EventFeed::ScreenPoint(float windowX, float windowY) const {
    const float sx = static_cast<float>(input::Screen::Width()) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(input::Screen::Height()) / static_cast<float>(windowHeight);
    // Adding half a pixel aims at the pixel's centre, and subtracting from the height turns the y
    // axis. With a 960x540 window over a 1920x1080 screen, pixel (240, 135) becomes (240.5 * 2,
    // 404.5 * 2) = (481, 809).
    return {(windowX + 0.5F) * sx, (static_cast<float>(windowHeight) - windowY - 0.5F) * sy};
}

SDL_Point EventFeed::WindowPixel(scene::Vector2 screenPoint) const {
    const float sx =
        static_cast<float>(windowWidth) / static_cast<float>(std::max(1, input::Screen::Width()));
    const float sy =
        static_cast<float>(windowHeight) / static_cast<float>(std::max(1, input::Screen::Height()));
    // Undoes ScreenPoint step by step: (481, 809) at scale 0.5 gives 240.5 - 0.5 = 240 and 539.5 -
    // 404.5 = 135. The result is not clamped, so a point off the screen gives a pixel outside the
    // window.
    return {static_cast<int>(std::lround(screenPoint.x * sx - 0.5F)),
            static_cast<int>(std::lround(static_cast<float>(windowHeight) - 0.5F - screenPoint.y * sy))};
}

void EventFeed::Feed(const SDL_Event& event) {
    auto& input = input::InputSystem::Current();
    switch (event.type) {
        case SDL_QUIT:
            quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            FeedWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonOf(event.button.button);
            // Releases pass the same filter as presses, so a skipped press leaves no stray release
            // behind.
            if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
            const scene::Vector2 at =
                ScreenPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.MouseDown(at, button);
            else
                input.MouseUp(at, button);
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.MouseMove(
                ScreenPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        // ScreenPoint adds half a pixel, so it is taken off beforehand and the fraction maps
        // exactly: x = 0.75 in a 960 wide window gives 719.5, then 720 after the half, then 1440
        // on a 1920 wide screen.
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            const scene::Vector2 at = ScreenPoint(event.tfinger.x * static_cast<float>(windowWidth) - 0.5F,
                                                  event.tfinger.y * static_cast<float>(windowHeight) - 0.5F);
            // Only a finger going down may claim a new id; a move or release of an unknown finger
            // gets -1.
            const int finger = FingerOf(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0) break;  // a finger that went down before the window saw it
            if (event.type == SDL_FINGERDOWN) {
                input.TouchDown(finger, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.TouchMove(finger, at);
            } else {
                input.TouchUp(finger, at);
                // Erased after TouchUp has used the id, which the next finger down may then take.
                fingers.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_TEXTINPUT:
            input::Keyboard::Current().TypeText(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            FeedKey(event.key);
            break;
        default:
            break;
    }
}

void EventFeed::FeedWindowEvent(const SDL_WindowEvent& event) {
    auto& input = input::InputSystem::Current();
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetWindowSize(event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            input.SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            input.SetPaused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The key releases go to whichever window has the focus now, so held arrows would stick.
            left = right = up = down = false;
            // The flags must be cleared as well as the axes, since FeedArrows recomputes both axes
            // from them and the next arrow event would bring a stale direction back.
            FeedArrows();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested = true;
            break;
        default:
            break;
    }
}

void EventFeed::FeedKey(const SDL_KeyboardEvent& event) {
    const bool pressed = event.type == SDL_KEYDOWN;
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE:
            if (pressed) input::Keyboard::Current().Backspace();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (pressed) input::Keyboard::Current().Submit();
            return;
        case SDLK_LEFT:
            left = pressed;
            break;
        case SDLK_RIGHT:
            right = pressed;
            break;
        case SDLK_UP:
            up = pressed;
            break;
        case SDLK_DOWN:
            down = pressed;
            break;
        default:
            // Letters end here because their text arrives separately as SDL_TEXTINPUT; handling
            // them in both places would type them twice.
            return;
    }
    FeedArrows();
}

void EventFeed::FeedArrows() {
    auto& input = input::InputSystem::Current();
    // Both axes are rewritten from the flags each time. With left and right held the value is 0,
    // and letting go of right makes it -1 without a new press of left.
    input.SetAxisRaw("Horizontal", AxisOf(left, right));
    input.SetAxisRaw("Vertical", AxisOf(down, up));
}

int EventFeed::FingerOf(SDL_FingerID id, bool allocate) {
    // A finger already known keeps its id, even if another down event arrives for it.
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    if (!allocate) return -1;
    // Counts up from 0 to the first id no finger holds: with only 1 in use the answer is 0, with 0
    // and 1 in use it is 2. The loop ends because the map is finite.
    int free = 0;
    for (;;) {
        const bool used =
            std::any_of(fingers.begin(), fingers.end(), [free](const auto& f) { return f.second == free; });
        if (!used) break;
        ++free;
    }
    fingers.emplace(id, free);
    return free;
}

}  // namespace platform::window
