/*
 * Gives components access to their owner, timed calls, and walks over the object tree. A timed
 * call lives in two places: a main loop timer, and a record in `invocations` that cancelling and
 * querying work on. When the timer fires, the callback runs only if its record is still there. The
 * walks hand each component to a callback that returns true to stop, and the typed lookups of the
 * header are built on them.
 */
#include "platform/scene/component.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_world.h"

namespace platform::scene {

Component::~Component() = default;

// The owner pointer is still null while the constructor runs, so this throws there, as do the
// transform, name, tag and hierarchy calls that go through it.
GameObject& Component::GetGameObject() const {
    if (!gameObject)
        throw std::logic_error("A component is not attached to an object before AddComponent returns");
    return *gameObject;
}

Transform& Component::GetTransform() const {
    return GetGameObject().GetTransform();
}

const std::string& Component::Name() const {
    return GetGameObject().Name();
}

bool Component::CompareTag(std::string_view tag) const {
    return GetGameObject().CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    // Before attachment there is no world to run hooks, so only the flag is stored.
    if (!gameObject) {
        enabled = value;
        return;
    }
    gameObject->world->SetEnabled(*this, value);
}

// ---- timed calls ----

InvokeId Component::Invoke(std::function<void()> callback, float delaySeconds) {
    return Schedule(std::move(callback), delaySeconds, 0, false, nullptr);
}

InvokeId Component::InvokeRepeating(std::function<void()> callback, float delaySeconds,
                                    float intervalSeconds) {
    return Schedule(std::move(callback), delaySeconds, intervalSeconds, true, nullptr);
}

// Every Invoke and InvokeRepeating overload ends here. Arguments are checked before an id or timer
// is made, so a rejected interval leaves nothing behind.
InvokeId Component::Schedule(std::function<void()> callback, float delaySeconds, float intervalSeconds,
                             bool repeating, const MethodKey* key) {
    const core::Duration interval = repeating ? DurationFromSeconds(intervalSeconds) : core::Duration(0);
    // The float test rejects zero, negative and NaN intervals; the Duration test also rejects a
    // positive one so small that it converts to zero.
    if (repeating && !(intervalSeconds > 0 && interval > core::Duration(0)))
        throw std::invalid_argument("InvokeRepeating needs an interval of at least a microsecond");
    core::MainLoop& loop = core::RunContext::Current().Loop();
    Invocation inv;
    inv.id = gameObject ? gameObject->world->NextId() : SceneWorld::Current().NextId();
    inv.repeating = repeating;
    // Only calls made with a member function carry a key. A std::function cannot be compared, so
    // such a call can be cancelled singly only by its id.
    if (key) {
        inv.hasKey = true;
        inv.key = *key;
    }
    // A negative delay counts as zero: -2 becomes 0. With the arguments in this order, NaN becomes
    // 0 as well.
    const core::Duration delay = DurationFromSeconds(std::max(0.0f, delaySeconds));
    // The closure holds a raw `this`; passing the component's Lifetime with the timer keeps it
    // from running after the component is gone.
    auto fire = [this, id = inv.id, cb = std::move(callback)] { Fire(id, cb); };
    inv.timer = repeating ? loop.Every(delay, interval, std::move(fire), GetLifetime())
                          : loop.After(delay, std::move(fire), GetLifetime());
    invocations.push_back(inv);
    return inv.id;
}

void Component::Fire(InvokeId invokeId, const std::function<void()>& callback) {
    auto it = std::find_if(invocations.begin(), invocations.end(),
                           [invokeId](const Invocation& i) { return i.id == invokeId; });
    if (it == invocations.end()) return;
    // The one-shot record goes before the enabled test, so a call skipped while disabled is
    // dropped, and before the callback, which may then schedule the same method afresh. A
    // repeating record stays for its next turn.
    if (!it->repeating) invocations.erase(it);
    if (!enabledState || marked) return;
    callback();
}

void Component::CancelInvoke() {
    // Without a current run context there is no loop to ask, so only the records are cleared.
    auto* ctx = core::RunContext::TryCurrent();
    for (const Invocation& inv : invocations)
        if (ctx) ctx->Loop().CancelTimer(inv.timer);
    invocations.clear();
}

void Component::CancelInvoke(InvokeId invokeId) {
    auto it = std::find_if(invocations.begin(), invocations.end(),
                           [invokeId](const Invocation& i) { return i.id == invokeId; });
    if (it == invocations.end()) return;
    core::RunContext::Current().Loop().CancelTimer(it->timer);
    invocations.erase(it);
}

void Component::CancelByKey(const MethodKey& key) {
    core::MainLoop& loop = core::RunContext::Current().Loop();
    std::erase_if(invocations, [&](const Invocation& i) {
        // Records without a key are passed over, so calls made with a std::function survive
        // cancellation by method.
        if (!i.hasKey || i.key != key) return false;
        loop.CancelTimer(i.timer);
        return true;
    });
}

bool Component::IsInvoking(InvokeId invokeId) const {
    return std::any_of(invocations.begin(), invocations.end(),
                       [invokeId](const Invocation& i) { return i.id == invokeId; });
}

bool Component::InvokingKey(const MethodKey& key) const {
    return std::any_of(invocations.begin(), invocations.end(),
                       [&](const Invocation& i) { return i.hasKey && i.key == key; });
}

// ---- hierarchy queries ----

std::span<const std::unique_ptr<Component>> Component::SiblingComponents() const {
    return GetGameObject().components;
}

namespace {
// Returns true once a visit asked to stop, which unwinds the whole recursion. Disabled components
// are visited too, since only the object's activity is tested.
bool VisitObject(const GameObject& object, bool includeInactive,
                 const std::function<bool(Component&)>& visit) {
    // Leaving here skips the whole subtree, as nothing below an inactive object can be active in
    // the hierarchy.
    if (!includeInactive && !object.ActiveInHierarchy()) return false;
    for (const auto& c : object.Components())
        if (visit(*c)) return true;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (VisitObject(object.Child(i), includeInactive, visit)) return true;
    return false;
}
}  // namespace

void Component::VisitInChildren(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    VisitObject(GetGameObject(), includeInactive, visit);
}

void Component::VisitInParents(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent()) {
        // Goes on upwards instead of stopping: an object switched off itself can still have active
        // ancestors.
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        for (const auto& c : o->Components())
            if (visit(*c)) return;
    }
}

namespace detail {
void VisitSceneComponents(bool includeInactive, const std::function<bool(Component&)>& visit) {
    SceneWorld::Current().VisitComponents(includeInactive, visit);
}
}  // namespace detail

}  // namespace platform::scene
