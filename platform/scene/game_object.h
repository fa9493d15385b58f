#pragma once
// GameObject: a node of the scene tree with a name, a tag, an active flag, a transform (always its first
// component), further components and ordered children. Objects belong to the active scene (or to the
// scene a builder is building) and live until their end-of-frame removal.
//
// - Create and AddComponent outside a builder run Awake and OnEnable of what became active before they
//   return; inside a scene or prefab builder nothing runs until the build is complete.
// - SetActive runs OnEnable/OnDisable (and a first Awake) of the affected components synchronously, by
//   execution order then tree order, before it returns.
// - Destroy marks an object (with its components and descendants) or a component; it stays in the tree
//   and findable until the end of the frame, where OnDisable then OnDestroy run and it is removed: its
//   Lifetime ends and its memory is freed. Marked components get no more frame hooks.
// - Find looks in the active scene: by name or path among active objects (like the engine's
//   GameObject.Find), by tag; inactive objects only when asked. The raw pointers these return are for
//   immediate use: keep a Handle for anything that outlives the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace platform::scene {

class Scene;
class SceneWorld;

class GameObject final : public core::HasLifetime {
    /// Only the scene world creates objects.
    class Key {
        friend class SceneWorld;
        Key() = default;
    };

public:
    /// A new object under `parent` (none: a root of the active scene, or of the scene being built), at
    /// local position zero.
    static GameObject& Create(std::string name, ParentRef parent = nullptr, bool active = true);

    GameObject(Key, SceneWorld& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    /// "Untagged" unless set.
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    /// True once Destroy was called on it or an ancestor.
    bool IsDestroyed() const { return marked; }
    std::uint64_t InstanceId() const { return id; }
    core::LifetimeRef GetLifetime() const override { return lifetime.Ref(); }
    Scene& GetScene() const { return *scene; }

    Transform& GetTransform() const { return *transform; }
    GameObject* Parent() const { return parent; }
    void SetParent(ParentRef newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    GameObject& Child(std::size_t index) const { return *children.at(index); }

    // ---- components ----
    /// Attaches a new T. A T derived from Transform replaces the transform (see UseTransform).
    template <class T, class... A>
    T& AddComponent(A&&... args);
    /// The first T on this object, or a new one attached (as AddComponent) when there is none.
    template <class T>
    T& GetOrAddComponent() {
        if (T* found = GetComponent<T>()) return *found;
        return AddComponent<T>();
    }
    /// Replaces the transform with a T (copying its local values) unless it already is one.
    template <class T>
    T& UseTransform();
    std::span<const std::unique_ptr<Component>> Components() const { return components; }
    template <class T>
    T* GetComponent() const {
        return transform->GetComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return transform->GetComponents<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return transform->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return transform->GetComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return transform->GetComponentInParent<T>(includeInactive);
    }

    // ---- finding in the active scene ----
    /// By name, or by path when it holds '/' ("A/B": an object A anywhere with a child B; "/A/B": A is a
    /// root); active objects only unless asked. Depth-first, first match.
    static GameObject* Find(std::string_view nameOrPath, bool includeInactive = false);
    static GameObject* FindWithTag(std::string_view tag, bool includeInactive = false);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag,
                                                           bool includeInactive = false);

private:
    friend class SceneWorld;
    friend class Transform;
    friend class Component;
    friend void Destroy(GameObject& object);
    friend void Destroy(Component& component);

    void Attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t hooks, int order);
    void ReplaceTransform(std::unique_ptr<Transform> replacement, std::type_index type, std::uint8_t hooks,
                          int order);
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;

    SceneWorld* world;
    Scene* scene = nullptr;
    GameObject* parent = nullptr;
    std::string name;
    std::string tag = "Untagged";
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> children;
    core::Lifetime lifetime;
    std::uint64_t id = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool marked = false;
    /// Built by a builder that has not finished: no hook runs for it.
    bool constructing = false;
};

/// Marks an object (and everything under it) or a component for removal at the end of the frame.
/// Destroying a Transform throws std::invalid_argument: destroy its object.
void Destroy(GameObject& object);
void Destroy(Component& component);

/// The first component of type T in the active scene (depth-first), active objects only unless asked.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- template members ----

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        static_assert(sizeof...(A) == 0, "a transform takes no constructor arguments");
        return UseTransform<T>();
    } else {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& added = *owned;
        Attach(std::move(owned), std::type_index(typeid(T)), detail::HookProbe::Mask<T>(),
               detail::HookProbe::DefaultOrder<T>());
        return added;
    }
}

template <class T>
T& GameObject::UseTransform() {
    static_assert(std::is_base_of_v<Transform, T>, "UseTransform needs a Transform type");
    if (auto* existing = dynamic_cast<T*>(transform)) return *existing;
    auto owned = std::make_unique<T>();
    T& added = *owned;
    ReplaceTransform(std::move(owned), std::type_index(typeid(T)), detail::HookProbe::Mask<T>(),
                     detail::HookProbe::DefaultOrder<T>());
    return added;
}

namespace detail {
/// Visits every component of the active scene depth-first until `visit` returns true.
void VisitSceneComponents(bool includeInactive, const std::function<bool(Component&)>& visit);
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::VisitSceneComponents(
        includeInactive, [&found](Component& c) { return (found = dynamic_cast<T*>(&c)) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    detail::VisitSceneComponents(includeInactive, [&found](Component& c) {
        if (auto* p = dynamic_cast<T*>(&c)) found.push_back(p);
        return false;
    });
    return found;
}

}  // namespace platform::scene
