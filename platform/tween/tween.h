#pragma once
// Tween: property tweens of scene objects, advanced in the main loop's Animation phase.
//
// Starting: each operation starts a tween of one property of its target from the property's current
// value to `to` over `time` seconds and returns its handle, on which easing, delay, loops, a start value
// and callbacks are set right away (before the next frame advances it).
// - Alpha and Color act on the images and texts (graphics) and the world sprites of the target object
//   and of its descendants, or of the object only after SetRecursive(false). AlphaCanvas acts on a canvas
//   group. Move acts in world space, MoveLocal in the parent's space, MoveAnchored on a rect transform's
//   anchored position; the X and Y forms change one axis and leave the others to whoever else moves
//   them. Scale takes a vector or one value for all three axes. Rotate turns about z (local degrees).
//   Size changes a rect transform's size. Value tweens a number, vector or colour and hands each step's
//   value to its callback; it belongs to its target object like every other tween.
// - The start value is read when the tween starts: at once, or when its delay ends (SetFrom replaces it);
//   so are the graphics and sprites an alpha or colour tween writes.
//
// Rules:
// - Tweens run whether their object is active or not, and advance in start order, so of two tweens on
//   one property both run and the later-started one writes last.
// - Time is the main loop's: a tween ends in the first frame at or after its end time, and its last step
//   writes the exact end value (for a ping-pong, or a punch, the start value).
// - Loops: SetRepeat(n) plays n cycles from the start value to the target; SetLoopPingPong(n) plays n
//   cycles there and back; -1 is forever. SetOnCycle runs at the end of each cycle, SetOnComplete once
//   when the last cycle ends. Callbacks run after every tween of the frame has advanced; a throwing one
//   goes to the exception report.
// - Cancelling (by handle, by id, by object, or every tween) stops a tween where it is and never calls its
//   completion or cycle callbacks. A tween whose target is removed dies with it, uncompleted. Callbacks
//   bound to an object (or given an owner) are skipped once that object is removed.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/lifetime.h"
#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "platform/tween/easing.h"

namespace platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace platform::ui

namespace platform::tween {

using TweenId = std::uint64_t;

/// The object a tween acts on or belongs to: an object, or a component's object.
class TargetRef {
public:
    TargetRef(scene::GameObject& object) : object(&object) {}  // NOLINT: implicit by design
    TargetRef(const scene::Component& component) : object(&component.GetGameObject()) {}  // NOLINT
    scene::GameObject& Object() const { return *object; }

private:
    scene::GameObject* object;
};

/// A tween's handle: cheap to copy; operations on a tween that has ended or was cancelled do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id(id) {}

    TweenId Id() const { return id; }
    /// True until it completes, is cancelled or dies with its target.
    bool IsRunning() const;

    TweenHandle SetEase(Ease ease) const;
    /// Seconds before it starts; the start value is read when the delay ends.
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetRepeat(int cycles) const;
    TweenHandle SetLoopPingPong(int cycles = -1) const;
    /// Alpha and colour tweens: the object's descendants too (the default), or the object only.
    TweenHandle SetRecursive(bool recursive) const;
    TweenHandle SetFrom(float value) const;
    TweenHandle SetFrom(scene::Vector2 value) const;
    TweenHandle SetFrom(scene::Vector3 value) const;
    TweenHandle SetFrom(scene::Color value) const;
    TweenHandle SetOnComplete(std::function<void()> callback, core::LifetimeRef owner = {}) const;
    template <class T>
    TweenHandle SetOnComplete(T* object, void (T::*method)()) const {
        return SetOnComplete([object, method] { (object->*method)(); }, LifetimeOf(object));
    }
    TweenHandle SetOnCycle(std::function<void()> callback, core::LifetimeRef owner = {}) const;
    template <class T>
    TweenHandle SetOnCycle(T* object, void (T::*method)()) const {
        return SetOnCycle([object, method] { (object->*method)(); }, LifetimeOf(object));
    }
    void Cancel() const;

private:
    template <class T>
    static core::LifetimeRef LifetimeOf(T* object) {
        if constexpr (std::is_base_of_v<core::HasLifetime, T>)
            return static_cast<const core::HasLifetime*>(object)->GetLifetime();
        else
            return {};
    }

    TweenId id = 0;
};

class Tween {
public:
    Tween() = delete;

    static TweenHandle AlphaCanvas(ui::CanvasGroup& group, float to, float time);
    static TweenHandle Alpha(TargetRef target, float to, float time);
    static TweenHandle Color(TargetRef target, scene::Color to, float time);

    static TweenHandle Move(TargetRef target, scene::Vector3 to, float time);
    static TweenHandle MoveX(TargetRef target, float to, float time);
    static TweenHandle MoveY(TargetRef target, float to, float time);
    static TweenHandle MoveLocal(TargetRef target, scene::Vector3 to, float time);
    static TweenHandle MoveLocalX(TargetRef target, float to, float time);
    static TweenHandle MoveLocalY(TargetRef target, float to, float time);
    static TweenHandle MoveAnchored(ui::RectTransform& target, scene::Vector2 to, float time);
    static TweenHandle MoveAnchoredX(ui::RectTransform& target, float to, float time);
    static TweenHandle MoveAnchoredY(ui::RectTransform& target, float to, float time);

    static TweenHandle Scale(TargetRef target, scene::Vector3 to, float time);
    static TweenHandle Scale(TargetRef target, float to, float time);
    static TweenHandle ScaleX(TargetRef target, float to, float time);
    static TweenHandle ScaleY(TargetRef target, float to, float time);
    static TweenHandle Rotate(TargetRef target, float degrees, float time);
    static TweenHandle Size(ui::RectTransform& target, scene::Vector2 to, float time);

    static TweenHandle Value(TargetRef owner, float from, float to, float time,
                             std::function<void(float)> onStep);
    static TweenHandle Value(TargetRef owner, scene::Vector2 from, scene::Vector2 to, float time,
                             std::function<void(scene::Vector2)> onStep);
    static TweenHandle Value(TargetRef owner, scene::Vector3 from, scene::Vector3 to, float time,
                             std::function<void(scene::Vector3)> onStep);
    static TweenHandle Value(TargetRef owner, scene::Color from, scene::Color to, float time,
                             std::function<void(scene::Color)> onStep);

    /// Cancels every tween of the object (not of its descendants).
    static void Cancel(TargetRef target);
    static void Cancel(TweenId id);
    /// Cancels every running tween (a scene's worth).
    static void CancelAll();
    static bool IsTweening(TargetRef target);
    static bool IsTweening(TweenId id);
    /// Tweens running or waiting for their delay.
    static std::size_t Count();
};

}  // namespace platform::tween
