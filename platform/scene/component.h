#pragma once
// Component: the base of everything attached to a GameObject.
//
// Hooks, in the order the scene calls them:
// - Awake: once, the first time its object is active in the hierarchy (whether the component is enabled
//   or not), outside a builder.
// - OnEnable: each time it becomes active and enabled (its object active in the hierarchy and `enabled`).
// - Start: once, in the Start phase of the frame after it first became active and enabled, so before its
//   first FixedUpdate, Update and LateUpdate. A component disabled before then starts once re-enabled.
// - FixedUpdate (each fixed step), Update, LateUpdate: while it is active and enabled and has started.
// - OnDisable: each time it stops being active and enabled, and before OnDestroy when it is removed.
// - OnDestroy: at its end-of-frame removal, only when Awake ran.
// - OnApplicationPause(paused): sent to every active and enabled component of the active scene.
// Every phase calls components by their type's execution order, then in depth-first tree order, as they
// stood when the phase began: one destroyed or deactivated before its turn is skipped, one activated
// during the phase starts next frame. An exception escaping a hook goes to the exception report; the
// component keeps its later hooks.
//
// Lifetime: the component's Lifetime ends at its end-of-frame removal (its own, or its object's). A
// coroutine that is a member function of a component then ends quietly at its next resumption (its
// awaiters see cancellation), and timers, invocations and event handlers bound to it never run again.
//
// The destructor runs when the component is freed: after OnDestroy, or at run-context shutdown, where no
// hook runs. It must not touch the scene.
//
// Execution order: a type runs by the order registered with SetExecutionOrder<T>(), else by its own
// `static constexpr int DefaultExecutionOrder`, else 0; lower runs first.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/lifetime.h"

namespace platform::scene {

class Component;
class GameObject;
class SceneWorld;
class Transform;

/// Identifies one timed invocation of a component (Invoke, InvokeRepeating).
using InvokeId = std::uint64_t;

namespace detail {
enum HookBits : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
struct HookProbe;
}  // namespace detail

class Component : public core::HasLifetime {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The object this component is attached to. @warning Not available in the constructor.
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    /// The object's name and tag.
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return enabled; }
    /// Runs OnEnable or OnDisable before it returns when this changes whether the component is active
    /// and enabled (nothing runs for objects still being built).
    void SetEnabled(bool value);
    /// True between OnEnable and OnDisable (true inside OnEnable, false inside OnDisable).
    bool IsActiveAndEnabled() const { return enabledState; }
    /// True once Destroy was called on it or its object; it stays findable until the end of the frame.
    bool IsDestroyed() const { return marked; }
    /// A number unique to this component within the run.
    std::uint64_t InstanceId() const { return id; }
    core::LifetimeRef GetLifetime() const override { return lifetime.Ref(); }

    // ---- components of the same object and its hierarchy (dynamic_cast, so interfaces work) ----
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// This object first, then its descendants depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object first, then its ancestors; inactive objects only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // ---- timed calls ----
    // Invocations run in the timer phase on the main loop's clock. They keep their schedule while the
    // component is inactive or disabled, but a call that falls due then is skipped (a one-shot Invoke is
    // then dropped). Destroy stops them; they never outlive the component.
    InvokeId Invoke(std::function<void()> callback, float delaySeconds);
    /// First call after `delaySeconds` (0: in this frame's timer phase), then every `intervalSeconds`
    /// (which must be > 0).
    InvokeId InvokeRepeating(std::function<void()> callback, float delaySeconds, float intervalSeconds);
    template <class T>
    InvokeId Invoke(void (T::*method)(), float delaySeconds);
    template <class T>
    InvokeId InvokeRepeating(void (T::*method)(), float delaySeconds, float intervalSeconds);
    /// Cancels every invocation of this component.
    void CancelInvoke();
    void CancelInvoke(InvokeId id);
    /// Cancels every invocation of `method` on this component.
    template <class T>
    void CancelInvoke(void (T::*method)());
    bool IsInvoking() const { return !invocations.empty(); }
    bool IsInvoking(InvokeId id) const;
    template <class T>
    bool IsInvoking(void (T::*method)()) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class SceneWorld;
    friend class GameObject;
    friend struct detail::HookProbe;

    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Invocation {
        InvokeId id = 0;
        std::uint64_t timer = 0;
        bool repeating = false;
        bool hasKey = false;
        MethodKey key{};
    };

    template <class T>
    static MethodKey KeyOf(void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(MethodKey), "member function pointer too large");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(method));
        return key;
    }
    template <class T>
    T& SelfAs() {
        static_assert(std::is_base_of_v<Component, T>, "the method must belong to a component type");
        auto* self = dynamic_cast<T*>(this);
        if (!self) throw std::invalid_argument("Invoke: the method does not belong to this component's type");
        return *self;
    }
    InvokeId Schedule(std::function<void()> callback, float delaySeconds, float intervalSeconds,
                      bool repeating, const MethodKey* key);
    void Fire(InvokeId id, const std::function<void()>& callback);
    void CancelByKey(const MethodKey& key);
    bool InvokingKey(const MethodKey& key) const;

    std::span<const std::unique_ptr<Component>> SiblingComponents() const;
    /// Visits the components of this object and its descendants depth-first until `visit` returns true.
    void VisitInChildren(bool includeInactive, const std::function<bool(Component&)>& visit) const;
    void VisitInParents(bool includeInactive, const std::function<bool(Component&)>& visit) const;

    GameObject* gameObject = nullptr;
    core::Lifetime lifetime;
    std::uint64_t id = 0;
    std::type_index type = std::type_index(typeid(void));
    int defaultOrder = 0;
    int order = 0;
    std::uint32_t rank = 0;
    std::uint8_t hookMask = detail::kAllHooks;
    bool enabled = true;
    bool awoken = false;
    bool enabledState = false;
    bool started = false;
    bool marked = false;
    bool inStartQueue = false;
    bool destroyCalled = false;
    std::vector<Invocation> invocations;
};

namespace detail {

/// Which per-frame hooks a component type overrides, so idle phases skip the others. A hook redeclared
/// anywhere below Component counts as overridden (an inaccessible redeclaration included).
struct HookProbe {
    template <class T>
    static constexpr bool Overrides(int which) {
        switch (which) {
            case kFixedUpdate:
                if constexpr (requires { &T::FixedUpdate; })
                    return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                else
                    return true;
            case kUpdate:
                if constexpr (requires { &T::Update; })
                    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
                else
                    return true;
            default:
                if constexpr (requires { &T::LateUpdate; })
                    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                else
                    return true;
        }
    }
    template <class T>
    static constexpr std::uint8_t Mask() {
        return static_cast<std::uint8_t>((Overrides<T>(kFixedUpdate) ? kFixedUpdate : 0) |
                                         (Overrides<T>(kUpdate) ? kUpdate : 0) |
                                         (Overrides<T>(kLateUpdate) ? kLateUpdate : 0));
    }
    template <class T>
    static constexpr int DefaultOrder() {
        if constexpr (requires { static_cast<int>(T::DefaultExecutionOrder); })
            return static_cast<int>(T::DefaultExecutionOrder);
        else
            return 0;
    }
};

}  // namespace detail

// ---- template members ----

template <class T>
T* Component::GetComponent() const {
    for (const auto& c : SiblingComponents())
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : SiblingComponents())
        if (auto* p = dynamic_cast<T*>(c.get())) found.push_back(p);
    return found;
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitInChildren(includeInactive,
                    [&found](Component& c) { return (found = dynamic_cast<T*>(&c)) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitInChildren(includeInactive, [&found](Component& c) {
        if (auto* p = dynamic_cast<T*>(&c)) found.push_back(p);
        return false;
    });
    return found;
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    T* found = nullptr;
    VisitInParents(includeInactive,
                   [&found](Component& c) { return (found = dynamic_cast<T*>(&c)) != nullptr; });
    return found;
}

template <class T>
InvokeId Component::Invoke(void (T::*method)(), float delaySeconds) {
    T& self = SelfAs<T>();
    const MethodKey key = KeyOf(method);
    return Schedule([&self, method] { (self.*method)(); }, delaySeconds, 0, false, &key);
}

template <class T>
InvokeId Component::InvokeRepeating(void (T::*method)(), float delaySeconds, float intervalSeconds) {
    T& self = SelfAs<T>();
    const MethodKey key = KeyOf(method);
    return Schedule([&self, method] { (self.*method)(); }, delaySeconds, intervalSeconds, true, &key);
}

template <class T>
void Component::CancelInvoke(void (T::*method)()) {
    CancelByKey(KeyOf(method));
}

template <class T>
bool Component::IsInvoking(void (T::*method)()) const {
    return InvokingKey(KeyOf(method));
}

}  // namespace platform::scene
