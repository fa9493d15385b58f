#pragma once
// SceneWorld: the scene system's state in one run context (RunContext::Get<SceneWorld>()), created on
// first use. It owns the active scene, the registries of scene and prefab builders and execution orders,
// the deferred destroys, the pending scene load and the end-of-frame waits, and it plugs the component
// phases into the main loop: Start, FixedUpdate (Fixed, order 0), Update, LateUpdate, and at the end of
// the frame the deferred destroys and a scene load (order 0) and the end-of-frame waits (order 1000).
//
// Game code uses GameObject, Component and SceneManager; this class is their engine side.
//
// Phases iterate cached lists of the components that implement the hook, rebuilt only after the tree
// changed (objects, components, parents, sibling order, execution orders), so an unchanged frame makes no
// allocation. Components are freed only at the end of the frame, outside every iteration.
//
// Destroying the run context frees every object without running hooks.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace platform::scene {

class SceneWorld {
public:
    explicit SceneWorld(core::RunContext& context);
    ~SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    /// The current run context's scene world (created on first use).
    static SceneWorld& Current();

    Scene& ActiveScene() const { return *active; }
    /// The scene being built while a load runs its builder, else the active one.
    const Scene& BuildingOrActiveScene() const { return building ? *building : *active; }

    // ---- registries ----
    void RegisterScene(std::string name, SceneBuilder builder, std::string label);
    void RegisterPrefab(std::string name, PrefabBuilder builder);
    const SceneInfo* FindScene(std::string_view name) const;
    /// True when a registered downloadable scene is carried by the content label `label`.
    bool IsSceneLabel(std::string_view label) const;
    bool HasPrefab(std::string_view name) const;
    void SetLoadGate(LoadGate gate) { this->gate = std::move(gate); }
    void SetExecutionOrder(std::type_index type, int order);
    int ExecutionOrderOf(std::type_index type, int fallback) const;

    // ---- loading, instantiating, waiting ----
    core::Task<> RequestLoad(std::string_view name);
    bool IsLoadPending() const { return pendingLoad.has_value(); }
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent, const Vector3* position,
                            float rotation);
    core::Task<> WaitForEndOfFrame();
    void SendApplicationPause(bool paused);

    // ---- queries ----
    GameObject* Find(std::string_view nameOrPath, bool includeInactive) const;
    GameObject* FindWithTag(std::string_view tag, bool includeInactive) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag, bool includeInactive) const;
    void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit) const;
    /// Number of objects in the active scene (marked ones included).
    std::size_t ObjectCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(GameObject& object);
    friend void Destroy(Component& component);

    struct SceneEntry {
        SceneInfo info;
        SceneBuilder builder;
    };
    struct LoadRequest {
        SceneInfo info;
        SceneBuilder builder;
        core::TaskCompletionSource<> done;
    };
    struct DestroyRequest {
        GameObject* object = nullptr;
        Component* component = nullptr;
        core::LifetimeRef life;
    };
    using ComponentList = std::vector<Component*>;

    // ---- called by GameObject, Component and Transform ----
    std::uint64_t NextId() { return ++lastId; }
    GameObject& CreateObject(std::string name, GameObject* parent, bool active);
    void Attach(GameObject& object, std::unique_ptr<Component> component, std::type_index type,
                std::uint8_t hooks, int defaultOrder);
    void ReplaceTransform(GameObject& object, std::unique_ptr<Transform> replacement, std::type_index type,
                          std::uint8_t hooks, int defaultOrder);
    void SetActive(GameObject& object, bool value);
    void SetEnabled(Component& component, bool value);
    void SetParent(GameObject& object, GameObject* newParent, bool worldPositionStays);
    void SetSiblingIndex(GameObject& object, std::size_t index);
    void MarkDestroy(GameObject& object);
    void MarkDestroy(Component& component);
    void Invalidate() { dirty = true; }

    // ---- phases ----
    void RunStart();
    void RunList(const std::shared_ptr<const ComponentList>& list, void (Component::*hook)());
    void RunEndOfFrame();
    void RunEndOfFrameWaits();
    void Rebuild();

    // ---- lifecycle ----
    template <class F>
    void Call(Component& component, F&& hook);
    /// Brings the component's hooks in line with its object's state: Awake, OnEnable or OnDisable.
    void Reconcile(Component& component);
    /// Reconciles every component of `objects` by execution order, then in the given (tree) order.
    void ReconcileObjects(const std::vector<GameObject*>& objects);
    /// Recomputes active-in-hierarchy under `object`, collecting the objects whose state changed.
    void UpdateActiveFlags(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void FinishBuilds(std::size_t from);
    void DiscardBuilds(std::size_t from);
    /// OnDisable, then OnDestroy, of everything under `object` or in `scene`, until nothing is left to
    /// notify.
    void Finalize(GameObject* object, Scene* scene);
    void ProcessDestroys();
    void PerformLoad();
    /// Unlinks an object from its siblings and frees it with its subtree (lifetimes end first).
    void RemoveObject(GameObject& object);
    void RemoveComponent(Component& component);
    void EndLifetimes(GameObject& object);
    void EndComponent(Component& component);
    void NotifyChildrenChanged(GameObject* parent);

    core::RunContext& context;
    core::MainLoop& loop;
    core::ExceptionReport& report;
    std::vector<core::Subscription> hookIds;

    std::unique_ptr<Scene> active;
    Scene* building = nullptr;
    int buildDepth = 0;
    /// Top-level objects of builds still running (their subtrees are still constructing).
    std::vector<GameObject*> builtRoots;

    bool dirty = true;
    ComponentList scratch;
    std::shared_ptr<const ComponentList> allList;
    std::shared_ptr<const ComponentList> fixedList;
    std::shared_ptr<const ComponentList> updateList;
    std::shared_ptr<const ComponentList> lateList;
    ComponentList startQueue;
    ComponentList startBatch;
    std::vector<DestroyRequest> destroyQueue;
    /// Replaced transforms, kept until the end of the frame so no phase snapshot dangles.
    std::vector<std::unique_ptr<Component>> graveyard;
    std::optional<LoadRequest> pendingLoad;
    std::vector<core::TaskCompletionSource<>> endOfFrameWaiters;

    std::map<std::string, SceneEntry, std::less<>> scenes;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs;
    LoadGate gate;
    std::unordered_map<std::type_index, int> orders;
    std::uint64_t lastId = 0;
};

}  // namespace platform::scene
