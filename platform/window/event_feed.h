#pragma once
// EventFeed: turns the desktop window's SDL events into the input layer of the run, so a person at a
// desktop plays the touch game with a mouse and a keyboard.
//
// - Pointers: window pixels (from the top-left) become screen points (from the bottom-left, at pixel
//   centres) scaled from the window's size to the screen's. The left, right and middle mouse buttons are
//   mouse buttons 0, 1 and 2; mouse events SDL makes up from touches are skipped, as the touches come
//   themselves, each finger getting the lowest free finger id.
// - Keys: typed text goes to the keyboard source as typed; Backspace and Enter (repeats too) are its
//   backspace and submit. The arrow keys hold "Horizontal" and "Vertical" while pressed (both of a pair
//   held cancel out); losing the keyboard focus lets go of them.
// - The window: a new size is the screen's size; minimised or hidden pauses the app, restored or shown
//   resumes it (the scene gets OnApplicationPause as on a phone); the close button and SIGINT (which SDL
//   turns into a quit event) ask to quit.

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>

#include "platform/scene/vector.h"

namespace platform::window {

class EventFeed {
public:
    /// `width` x `height`: the window's size in pixels.
    EventFeed(int width, int height);

    void Feed(const SDL_Event& event);

    bool QuitRequested() const { return quitRequested; }
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    /// The window took a new size (the feed has already set the screen to it).
    void SetWindowSize(int width, int height);

    /// The screen point of a window pixel, and back (rounded to the nearest pixel).
    scene::Vector2 ScreenPoint(float windowX, float windowY) const;
    SDL_Point WindowPixel(scene::Vector2 screenPoint) const;

private:
    void FeedWindowEvent(const SDL_WindowEvent& event);
    void FeedKey(const SDL_KeyboardEvent& event);
    void FeedArrows();
    int FingerOf(SDL_FingerID id, bool allocate);

    int windowWidth;
    int windowHeight;
    bool quitRequested = false;
    bool left = false, right = false, up = false, down = false;
    std::map<SDL_FingerID, int> fingers;
};

}  // namespace platform::window
