/*
 * Starts tweens and adjusts them while they run. Each starting call fills a TweenState with a
 * target, a property, an axis mask and end values, and gives it to the current TweenSystem, which
 * returns a handle. The handle's setters look the state up again by id, so they can be chained and
 * do nothing once the tween no longer runs. Cancelling and queries are passed on to the same
 * system.
 */
#include "platform/tween/tween.h"

#include <memory>

#include "platform/scene/scene_manager.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace platform::tween {

namespace {

// Fetched anew on each call, so nothing here holds on to a system that may have been replaced.
TweenSystem& System() {
    return TweenSystem::Current();
}

// Bit i of `axes` stands for slot i of the values: 0x1 is x, 0x2 is y, 0x7 is x, y and z. The
// start value is not set here; the Value overloads add their own.
std::unique_ptr<TweenState> Make(scene::GameObject& object, Property property, std::uint8_t axes, Values to,
                                 float time) {
    auto t = std::make_unique<TweenState>();
    t->object = &object;
    t->property = property;
    t->axes = axes;
    t->to = to;
    t->duration = scene::DurationFromSeconds(time);
    return t;
}

// For properties that belong to one component. A raw pointer cannot tell whether the component
// still exists, so its lifetime is stored beside it.
std::unique_ptr<TweenState> OnComponent(scene::Component& component, Property property, std::uint8_t axes,
                                        Values to, float time) {
    auto t = Make(component.GetGameObject(), property, axes, to, time);
    t->component = &component;
    t->componentLife = component.GetLifetime();
    return t;
}

// Slots that are not given become 0; the axis mask has to leave them out where 0 is not a real
// target.
Values V(float x, float y = 0, float z = 0, float w = 0) {
    return {x, y, z, w};
}

Values V(scene::Vector3 p) {
    return {p.x, p.y, p.z, 0};
}

// Runs the change at once, and only on a tween that is found and running. The handle returned has
// the same id either way, so a chain of setters goes on harmlessly after the tween has ended.
template <class F>
TweenHandle Edit(TweenId id, F&& change) {
    if (TweenState* t = System().Find(id); t && t->status == TweenState::Status::Running) change(*t);
    return TweenHandle(id);
}

}  // namespace

// ---- handle ----

bool TweenHandle::IsRunning() const {
    // An unset id is answered with false without asking the system.
    const TweenState* t = id ? System().Find(id) : nullptr;
    return t && t->status == TweenState::Status::Running;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return Edit(id, [ease](TweenState& t) { t.ease = ease; });
}

// The delay counts from the tween's creation, not from this call. With a delay of 2 seconds, a
// call 0.5 seconds after creation clears `started`; a call after 3 seconds leaves it as it is.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    return Edit(id, [seconds](TweenState& t) {
        t.delay = scene::DurationFromSeconds(seconds);
        // A delayed tween reads its start value when the delay ends.
        if (t.delay > core::Duration(0) && core::RunContext::Current().Loop().Now() - t.created < t.delay)
            t.started = false;
    });
}

TweenHandle TweenHandle::SetRepeat(int cycles) const {
    return Edit(id, [cycles](TweenState& t) {
        // Negative counts are all stored as -1, and 0 is raised to 1, so at least one cycle is
        // played.
        t.cycles = cycles < 0 ? -1 : std::max(cycles, 1);
        t.pingPong = false;
    });
}

// Writes the same two fields as SetRepeat, so the later of the two calls decides both count and
// direction.
TweenHandle TweenHandle::SetLoopPingPong(int cycles) const {
    return Edit(id, [cycles](TweenState& t) {
        t.cycles = cycles < 0 ? -1 : std::max(cycles, 1);
        t.pingPong = true;
    });
}

TweenHandle TweenHandle::SetRecursive(bool recursive) const {
    return Edit(id, [recursive](TweenState& t) {
        t.recursive = recursive;
        // A started tween has to collect its targets again under the new setting, so the flag is
        // stored first. One that has not started needs no collecting here.
        if (t.started) System().CollectTargets(t);
    });
}

// Fills all four slots, so one number works whichever axis the tween drives: MoveY takes it from
// slot 1, MoveX from slot 0.
TweenHandle TweenHandle::SetFrom(float value) const {
    return Edit(id, [value](TweenState& t) {
        t.fromOverride = {value, value, value, value};
        t.overrideMask = 0xF;
    });
}

TweenHandle TweenHandle::SetFrom(scene::Vector2 value) const {
    return Edit(id, [value](TweenState& t) {
        t.fromOverride = {value.x, value.y, 0, 0};
        // Marks slots 0 and 1 as overridden; the zeros in the other two are padding, not start
        // values.
        t.overrideMask = 0x3;
    });
}

TweenHandle TweenHandle::SetFrom(scene::Vector3 value) const {
    return Edit(id, [value](TweenState& t) {
        t.fromOverride = {value.x, value.y, value.z, 0};
        t.overrideMask = 0x7;
    });
}

// The slot order r, g, b, a must match the one Tween::Color uses for its end value.
TweenHandle TweenHandle::SetFrom(scene::Color value) const {
    return Edit(id, [value](TweenState& t) {
        t.fromOverride = {value.r, value.g, value.b, value.a};
        t.overrideMask = 0xF;
    });
}

// Replaces an earlier callback. Capturing by reference is fine because Edit calls the lambda
// before this method returns. If the tween is not running, the callback is dropped without being
// called.
TweenHandle TweenHandle::SetOnComplete(std::function<void()> callback, core::LifetimeRef owner) const {
    return Edit(id, [&](TweenState& t) { t.onComplete = {std::move(callback), std::move(owner)}; });
}

TweenHandle TweenHandle::SetOnCycle(std::function<void()> callback, core::LifetimeRef owner) const {
    return Edit(id, [&](TweenState& t) { t.onCycle = {std::move(callback), std::move(owner)}; });
}

void TweenHandle::Cancel() const {
    if (id) System().Cancel(id);
}

// ---- starting ----

TweenHandle Tween::AlphaCanvas(ui::CanvasGroup& group, float to, float time) {
    return System().Start(OnComponent(group, Property::CanvasAlpha, 1, V(to), time));
}

TweenHandle Tween::Alpha(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::Alpha, 1, V(to), time));
}

TweenHandle Tween::Color(TargetRef target, scene::Color to, float time) {
    return System().Start(Make(target.Object(), Property::Color, 0xF, V(to.r, to.g, to.b, to.a), time));
}

TweenHandle Tween::Move(TargetRef target, scene::Vector3 to, float time) {
    return System().Start(Make(target.Object(), Property::Position, 0x7, V(to), time));
}

TweenHandle Tween::MoveX(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::Position, 0x1, V(to), time));
}

// The target sits in slot 1 to match mask 0x2; V(to) would put it in slot 0, which the mask leaves
// out.
TweenHandle Tween::MoveY(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::Position, 0x2, V(0, to), time));
}

TweenHandle Tween::MoveLocal(TargetRef target, scene::Vector3 to, float time) {
    return System().Start(Make(target.Object(), Property::LocalPosition, 0x7, V(to), time));
}

TweenHandle Tween::MoveLocalX(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::LocalPosition, 0x1, V(to), time));
}

TweenHandle Tween::MoveLocalY(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::LocalPosition, 0x2, V(0, to), time));
}

// Bound to the RectTransform itself through OnComponent, unlike the Move calls, which keep just
// the object.
TweenHandle Tween::MoveAnchored(ui::RectTransform& target, scene::Vector2 to, float time) {
    return System().Start(OnComponent(target, Property::AnchoredPosition, 0x3, V(to.x, to.y), time));
}

TweenHandle Tween::MoveAnchoredX(ui::RectTransform& target, float to, float time) {
    return System().Start(OnComponent(target, Property::AnchoredPosition, 0x1, V(to), time));
}

TweenHandle Tween::MoveAnchoredY(ui::RectTransform& target, float to, float time) {
    return System().Start(OnComponent(target, Property::AnchoredPosition, 0x2, V(0, to), time));
}

TweenHandle Tween::Scale(TargetRef target, scene::Vector3 to, float time) {
    return System().Start(Make(target.Object(), Property::Scale, 0x7, V(to), time));
}

// Sets z as well as x and y, so a target of 2 ends at (2,2,2).
TweenHandle Tween::Scale(TargetRef target, float to, float time) {
    return Scale(target, scene::Vector3{to, to, to}, time);
}

TweenHandle Tween::ScaleX(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::Scale, 0x1, V(to), time));
}

TweenHandle Tween::ScaleY(TargetRef target, float to, float time) {
    return System().Start(Make(target.Object(), Property::Scale, 0x2, V(0, to), time));
}

// The angle travels in slot 0 and is passed on as given, without wrapping: 720 stays 720.
TweenHandle Tween::Rotate(TargetRef target, float degrees, float time) {
    return System().Start(Make(target.Object(), Property::Rotation, 0x1, V(degrees), time));
}

TweenHandle Tween::Size(ui::RectTransform& target, scene::Vector2 to, float time) {
    return System().Start(OnComponent(target, Property::Size, 0x3, V(to.x, to.y), time));
}

// Drives a callback instead of a property of the object, so there is no current value to read and
// the caller supplies the start.
TweenHandle Tween::Value(TargetRef owner, float from, float to, float time,
                         std::function<void(float)> onStep) {
    auto t = Make(owner.Object(), Property::Value, 0x1, V(to), time);
    t->from = V(from);
    // The callback moves into the state and lives as long as it does. The wrapper unpacks the
    // slots and skips an empty function, so a tween without a step callback can still run.
    t->onStep = [step = std::move(onStep)](const Values& v) {
        if (step) step(v[0]);
    };
    // Start takes over the state, so `t` must not be used after this line.
    return System().Start(std::move(t));
}

TweenHandle Tween::Value(TargetRef owner, scene::Vector2 from, scene::Vector2 to, float time,
                         std::function<void(scene::Vector2)> onStep) {
    auto t = Make(owner.Object(), Property::Value, 0x3, V(to.x, to.y), time);
    t->from = V(from.x, from.y);
    t->onStep = [step = std::move(onStep)](const Values& v) {
        if (step) step({v[0], v[1]});
    };
    return System().Start(std::move(t));
}

TweenHandle Tween::Value(TargetRef owner, scene::Vector3 from, scene::Vector3 to, float time,
                         std::function<void(scene::Vector3)> onStep) {
    auto t = Make(owner.Object(), Property::Value, 0x7, V(to), time);
    t->from = V(from);
    t->onStep = [step = std::move(onStep)](const Values& v) {
        if (step) step({v[0], v[1], v[2]});
    };
    return System().Start(std::move(t));
}

// Start, end and callback share the slot order r, g, b, a; changing one of the three alone would
// swap channels.
TweenHandle Tween::Value(TargetRef owner, scene::Color from, scene::Color to, float time,
                         std::function<void(scene::Color)> onStep) {
    auto t = Make(owner.Object(), Property::Value, 0xF, V(to.r, to.g, to.b, to.a), time);
    t->from = V(from.r, from.g, from.b, from.a);
    t->onStep = [step = std::move(onStep)](const Values& v) {
        if (step) step({v[0], v[1], v[2], v[3]});
    };
    return System().Start(std::move(t));
}

// ---- cancelling and queries ----

void Tween::Cancel(TargetRef target) {
    System().Cancel(target.Object());
}

void Tween::Cancel(TweenId id) {
    System().Cancel(id);
}

void Tween::CancelAll() {
    System().CancelAll();
}

bool Tween::IsTweening(TargetRef target) {
    return System().IsTweening(target.Object());
}

// Goes through the handle, so an unset id gives false and a tween that is found but no longer
// running does not count.
bool Tween::IsTweening(TweenId id) {
    return TweenHandle(id).IsRunning();
}

std::size_t Tween::Count() {
    return System().Count();
}

}  // namespace platform::tween
