#pragma once
// UiDriver: drives a pointer through the input layer the way a user does, for tests and the script
// runner. It finds an object by path (inactive ones too), works out where its rectangle's centre is on
// the screen through its canvas, and presses, moves and releases there, running main-loop frames in
// between. Pointer routing decides who receives the events, so a hidden or covered button gets nothing.
//
// Each step runs one frame: a press is seen in one frame, each move in the next, the release in the
// last. The mouse (pointer -1) is used unless UseTouch picks a finger.
//
// Typing goes through the run's Keyboard to whatever holds the focus (click a field first); each of
// Type, Backspace and Submit runs one frame.

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"

namespace platform::ui {

/// Where a driver's mouse goes instead of straight into the input layer (the desktop window's own event
/// queue, so a scripted click takes a real click's way).
class IMouseFeed {
public:
    virtual void MouseDown(scene::Vector2 point) = 0;
    virtual void MouseMove(scene::Vector2 point) = 0;
    virtual void MouseUp(scene::Vector2 point) = 0;

protected:
    ~IMouseFeed() = default;
};

class UiDriver {
public:
    UiDriver& UseMouse();
    /// The mouse, fed through `feed` (which must outlive the driver's use of it).
    UiDriver& UseMouse(IMouseFeed& feed);
    UiDriver& UseTouch(int fingerId);

    /// The object at a path (GameObject::Find rules, inactive objects included); throws core::Exception
    /// naming the path when there is none.
    static scene::GameObject& FindObject(std::string_view path);
    /// The screen point of the centre of an object's rectangle; throws when it has no rect transform.
    static scene::Vector2 ScreenPosition(std::string_view path);
    static scene::Vector2 ScreenPosition(const scene::GameObject& object);

    /// Press and release at the object (two frames).
    void Click(std::string_view path);
    void ClickAt(scene::Vector2 point);
    void Press(std::string_view path);
    void PressAt(scene::Vector2 point);
    void MoveTo(std::string_view path);
    void MoveTo(scene::Vector2 point);
    /// Releases where the pointer is.
    void Release();
    /// Press at `fromPath`, move in `steps` equal steps to the target (one frame each), release there.
    void Drag(std::string_view fromPath, scene::Vector2 to, int steps = 4);
    void Drag(std::string_view fromPath, std::string_view toPath, int steps = 4);
    void DragAt(scene::Vector2 from, scene::Vector2 to, int steps = 4);

    /// Types text (as fed, malformed or not) into the focused target.
    void Type(std::string_view utf8);
    void Backspace(int times = 1);
    void Submit();

    scene::Vector2 Position() const { return position; }

private:
    void Frame();

    bool touch = false;
    IMouseFeed* mouseFeed = nullptr;
    int finger = 0;
    bool down = false;
    scene::Vector2 position;
};

}  // namespace platform::ui
