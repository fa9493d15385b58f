/*
 * Holds the live object tree and drives component hooks from the frame loop. Reconcile moves
 * components through Awake, OnEnable and OnDisable as flags change, while the per-frame phases run
 * over sorted lists that Rebuild makes when the tree is dirty. Objects created inside a scene or
 * template builder stay in a constructing state without hooks, until FinishBuilds wakes them
 * together or DiscardBuilds removes them. Destroys and scene loads are queued when requested and
 * carried out by RunEndOfFrame, destroys first. Raw component pointers in queues and lists rely on
 * this delay, so memory must not be freed in the middle of a phase.
 */
#include "platform/scene/scene_world.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine_log.h"
#include "platform/core/error.h"

namespace platform::scene {

namespace {

// Components with equal order keep their incoming order, which for lists gathered from the tree
// means parents before children.
void StableSortByOrder(std::vector<Component*>& list, const auto& orderOf) {
    std::stable_sort(list.begin(), list.end(),
                     [&](Component* a, Component* b) { return orderOf(a) < orderOf(b); });
}

// Visits an object before its children, depth first. ChildCount is read again on each step, so
// children appended to an object still being walked are visited too.
template <class F>
void ForEachObject(GameObject& object, const F& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ForEachObject(object.Child(i), fn);
}

// Limits the passes Finalize makes over a dying tree. Whatever hooks wake in the last pass gets no
// further OnDisable or OnDestroy from it.
constexpr int kFinalizeRounds = 4;

}  // namespace

// Starts with an unnamed scene already marked as loaded, so objects can be created and looked up
// before the first load.
SceneWorld::SceneWorld(core::RunContext& context)
    : context(context),
      loop(context.Loop()),
      report(context.Exceptions()),
      active(std::make_unique<Scene>(std::string(), std::string())) {
    active->loaded = true;
    using core::Phase;
    const int order = SceneHookOrder::Components;
    hookIds.push_back(loop.AddHook(Phase::Start, order, [this] { RunStart(); }));
    hookIds.push_back(
        loop.AddHook(Phase::Fixed, order, [this] { RunList(fixedList, &Component::FixedUpdate); }));
    hookIds.push_back(
        loop.AddHook(Phase::Update, order, [this] { RunList(updateList, &Component::Update); }));
    hookIds.push_back(
        loop.AddHook(Phase::LateUpdate, order, [this] { RunList(lateList, &Component::LateUpdate); }));
    hookIds.push_back(loop.AddHook(Phase::EndOfFrame, order, [this] { RunEndOfFrame(); }));
    // Waits have their own order within the same phase, so that they complete after destroys and
    // the scene load of that frame.
    hookIds.push_back(
        loop.AddHook(Phase::EndOfFrame, SceneHookOrder::EndOfFrameWaits, [this] { RunEndOfFrameWaits(); }));
}

SceneWorld::~SceneWorld() {
    hookIds.clear();
    // No hook runs at shutdown: lifetimes end and memory is freed.
    pendingLoad.reset();
    endOfFrameWaiters.clear();
    // The queue and the phase lists hold raw component pointers, so they are emptied before the
    // scene that owns the components.
    startQueue.clear();
    allList.reset();
    fixedList.reset();
    updateList.reset();
    lateList.reset();
    active.reset();
    graveyard.clear();
}

SceneWorld& SceneWorld::Current() {
    return core::RunContext::Current().Get<SceneWorld>();
}

// ---- registries ----

void SceneWorld::RegisterScene(std::string name, SceneBuilder builder, std::string label) {
    if (name.empty()) throw std::invalid_argument("A scene needs a name");
    if (!builder) throw std::invalid_argument("Scene '" + name + "' needs a builder");
    SceneEntry entry{SceneInfo{name, std::move(label)}, std::move(builder)};
    // Registering a name again replaces its label and builder. A load already pending keeps the
    // copies taken by RequestLoad.
    scenes.insert_or_assign(std::move(name), std::move(entry));
}

bool SceneWorld::IsSceneLabel(std::string_view label) const {
    // Scenes registered without a label store an empty one, so an empty query would otherwise
    // match them.
    if (label.empty()) return false;
    for (const auto& [name, entry] : scenes)
        if (entry.info.Label == label) return true;
    return false;
}

void SceneWorld::RegisterPrefab(std::string name, PrefabBuilder builder) {
    if (name.empty()) throw std::invalid_argument("A template needs a name");
    if (!builder) throw std::invalid_argument("Template '" + name + "' needs a builder");
    prefabs.insert_or_assign(std::move(name), std::move(builder));
}

// Returns a pointer to the registry's own entry, not a copy, or null for an unknown name.
const SceneInfo* SceneWorld::FindScene(std::string_view name) const {
    auto it = scenes.find(name);
    return it == scenes.end() ? nullptr : &it->second.info;
}

bool SceneWorld::HasPrefab(std::string_view name) const {
    return prefabs.find(name) != prefabs.end();
}

// The order is stored for components attached later and also written to those already in the
// active scene. The phase lists then need sorting again.
void SceneWorld::SetExecutionOrder(std::type_index type, int order) {
    orders[type] = order;
    for (const auto& root : active->roots)
        ForEachObject(*root, [&](GameObject& o) {
            for (const auto& c : o.components)
                if (c->type == type) c->order = order;
        });
    Invalidate();
}

int SceneWorld::ExecutionOrderOf(std::type_index type, int fallback) const {
    auto it = orders.find(type);
    return it == orders.end() ? fallback : it->second;
}

// ---- hook calls ----

template <class F>
void SceneWorld::Call(Component& component, F&& hook) {
    // An exception from a hook is reported and goes no further, so one failing component cannot
    // stop its neighbours or cut short a destroy or load.
    try {
        hook(component);
    } catch (...) {
        report.Report(std::current_exception());
    }
}

// ---- objects and components ----

GameObject& SceneWorld::CreateObject(std::string name, GameObject* parent, bool active) {
    auto owned = std::make_unique<GameObject>(GameObject::Key{}, *this, std::move(name));
    GameObject& object = *owned;
    object.activeSelf = active;
    // True inside any builder, and also when the parent itself is still being built. Reconcile
    // does nothing for such an object.
    object.constructing = buildDepth > 0 || (parent && parent->constructing);
    // An object created under a dying parent is dying too, so its components never get Awake.
    object.marked = parent && parent->marked;
    object.transform->marked = object.marked;
    if (parent) {
        object.parent = parent;
        object.scene = parent->scene;
        object.activeInHierarchy = active && parent->activeInHierarchy;
        parent->children.push_back(std::move(owned));
    } else {
        // Objects without a parent go to the scene being built during a load, otherwise to the
        // active one. The parameter active hides the member, hence this->active.
        Scene& target = building ? *building : *this->active;
        object.scene = &target;
        object.activeInHierarchy = active;
        target.roots.push_back(std::move(owned));
    }
    Invalidate();
    // Only the top of each new tree is recorded, since FinishBuilds reaches the rest from there.
    // In a scene builder, a "List" root is recorded but a "Card" created under it is not.
    if (object.constructing && !(parent && parent->constructing)) builtRoots.push_back(&object);
    NotifyChildrenChanged(parent);
    // Wakes the transform at once. Components added later are woken by Attach, and objects under
    // construction wait for FinishBuilds.
    if (!object.constructing && object.activeInHierarchy) Reconcile(*object.transform);
    return object;
}

// The object takes ownership before Reconcile runs, so Awake and OnEnable may already run inside
// this call, with gameObject, order and marked in place.
void SceneWorld::Attach(GameObject& object, std::unique_ptr<Component> component, std::type_index type,
                        std::uint8_t hooks, int defaultOrder) {
    Component& c = *component;
    c.gameObject = &object;
    c.id = NextId();
    c.type = type;
    c.hookMask = hooks;
    c.defaultOrder = defaultOrder;
    c.order = ExecutionOrderOf(type, defaultOrder);
    c.marked = object.marked;
    object.components.push_back(std::move(component));
    Invalidate();
    Reconcile(c);
}

// Swaps the transform in place. The new one takes over the old values through CopyFrom before the
// object points to it.
void SceneWorld::ReplaceTransform(GameObject& object, std::unique_ptr<Transform> replacement,
                                  std::type_index type, std::uint8_t hooks, int defaultOrder) {
    Transform& t = *replacement;
    Transform* old = object.transform;
    t.CopyFrom(*old);
    t.gameObject = &object;
    t.id = NextId();
    t.type = type;
    t.hookMask = hooks;
    t.defaultOrder = defaultOrder;
    t.order = ExecutionOrderOf(type, defaultOrder);
    t.marked = object.marked;
    // The old transform goes quietly: handles to it read empty, and its memory stays until the end of
    // the frame in case a phase snapshot still lists it.
    old->marked = true;
    EndComponent(*old);
    // The transform is kept at the front of components, so the replacement must go into that same
    // slot.
    graveyard.push_back(std::move(object.components.front()));
    object.components.front() = std::move(replacement);
    object.transform = &t;
    Invalidate();
    Reconcile(t);
}

// All flags in the subtree are settled before the first hook runs, so a hook sees the final active
// state of its relatives.
void SceneWorld::SetActive(GameObject& object, bool value) {
    if (object.activeSelf == value) return;
    object.activeSelf = value;
    const bool parentActive = object.parent ? object.parent->activeInHierarchy : true;
    std::vector<GameObject*> changed;
    UpdateActiveFlags(object, parentActive, changed);
    ReconcileObjects(changed);
}

void SceneWorld::SetEnabled(Component& component, bool value) {
    if (component.enabled == value) return;
    if (&component == component.gameObject->transform) return;  // a transform is always enabled
    component.enabled = value;
    Reconcile(component);
}

// Stops where the effective state does not change, since nothing below can change either.
// Activating a parent whose child has activeSelf false leaves that child's whole subtree alone.
void SceneWorld::UpdateActiveFlags(GameObject& object, bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && object.activeSelf;
    if (now == object.activeInHierarchy) return;
    object.activeInHierarchy = now;
    changed.push_back(&object);
    for (const auto& child : object.children) UpdateActiveFlags(*child, now, changed);
}

// Brings one component in line with its flags, calling only the hooks that are due. Awake runs at
// most once, and OnEnable and OnDisable alternate through enabledState. Calling it again without a
// change does nothing.
void SceneWorld::Reconcile(Component& c) {
    GameObject& o = *c.gameObject;
    if (o.constructing) return;
    if (o.activeInHierarchy && !c.awoken && !c.marked) {
        c.awoken = true;
        Call(c, [](Component& x) { x.Awake(); });
    }
    // The flags are read again because Awake may have disabled the component, deactivated its
    // object or marked it for destruction.
    if (o.activeInHierarchy && c.enabled && c.awoken && !c.marked && !c.enabledState) {
        // Set before the hook is called, so a nested Reconcile from inside OnEnable does not call
        // it a second time.
        c.enabledState = true;
        // A component switched off and on before its first Start is still in the queue and must
        // not be added twice.
        if (!c.started && !c.inStartQueue) {
            c.inStartQueue = true;
            startQueue.push_back(&c);
        }
        Call(c, [](Component& x) { x.OnEnable(); });
    } else if ((!o.activeInHierarchy || !c.enabled) && c.enabledState) {
        // The marked flag is not checked here: a dying component that is deactivated gets
        // OnDisable now, and Finalize skips it later because enabledState is false.
        c.enabledState = false;
        Call(c, [](Component& x) { x.OnDisable(); });
    }
}

// Collects the components before any hook runs, so hooks that add components do not disturb the
// loop. Each component gets Awake and OnEnable together before the next one is handled.
void SceneWorld::ReconcileObjects(const std::vector<GameObject*>& objects) {
    if (objects.empty()) return;
    std::vector<Component*> list;
    for (GameObject* o : objects)
        for (const auto& c : o->components) list.push_back(c.get());
    StableSortByOrder(list, [](Component* c) { return c->order; });
    for (Component* c : list) Reconcile(*c);
}

void SceneWorld::SetParent(GameObject& object, GameObject* newParent, bool worldPositionStays) {
    if (newParent == object.parent) return;
    // Walks up from the new parent. Meeting the object itself would mean a cycle, which would cut
    // the subtree off from the scene's roots.
    for (GameObject* p = newParent; p; p = p->parent)
        if (p == &object)
            throw std::invalid_argument("An object cannot be placed under itself or its descendants");
    if (newParent && newParent->scene != object.scene)
        throw std::invalid_argument("An object cannot be placed under an object of another scene");

    // World values must be read while the old parent chain is still in place, because they are
    // derived from it.
    Transform& t = *object.transform;
    const Vector3 worldPosition = t.Position();
    const float worldRotation = t.Rotation();
    const Vector3 worldScale = t.LossyScale();

    GameObject* oldParent = object.parent;
    auto& from = object.Siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
    // Ownership is taken out first, as erasing the list entry would otherwise free the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    object.parent = newParent;
    (newParent ? newParent->children : object.scene->roots).push_back(std::move(owned));

    // Recomputes the local values so the object does not appear to move. Without this the local
    // values stay and the object follows its new parent's frame.
    if (worldPositionStays) {
        const Transform* pt = newParent ? newParent->transform : nullptr;
        t.localPosition = pt ? pt->InverseTransformPoint(worldPosition) : worldPosition;
        // Rotation is a single angle, so it simply subtracts: a world angle of 90 under a parent
        // at 30 becomes 60.
        t.localRotation = pt ? worldRotation - pt->Rotation() : worldRotation;
        const Vector3 ps = pt ? pt->LossyScale() : Vector3::One();
        // Each axis is divided by the parent's scale: world scale 6 under a parent scale of 2
        // gives 3. An axis where the parent's scale is 0 gets 0, avoiding a division by zero.
        t.localScale = {ps.x == 0 ? 0 : worldScale.x / ps.x, ps.y == 0 ? 0 : worldScale.y / ps.y,
                        ps.z == 0 ? 0 : worldScale.z / ps.z};
        t.OnLocalTransformChanged();
    }
    Invalidate();
    ForEachObject(object, [](GameObject& o) { o.transform->OnTransformParentChanged(); });
    NotifyChildrenChanged(oldParent);
    NotifyChildrenChanged(newParent);

    // Enable and disable hooks come last, when ownership, transform values and notifications are
    // all complete.
    std::vector<GameObject*> changed;
    UpdateActiveFlags(object, newParent ? newParent->activeInHierarchy : true, changed);
    ReconcileObjects(changed);
}

void SceneWorld::SetSiblingIndex(GameObject& object, std::size_t index) {
    auto& list = object.Siblings();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    const auto from = static_cast<std::size_t>(it - list.begin());
    // An index past the end means last place. For a, b, c, moving a to 5 gives a target of 2:
    // erasing leaves b, c, and inserting at 2 yields b, c, a.
    const std::size_t to = std::min(index, list.size() - 1);
    if (from == to) return;
    auto owned = std::move(*it);
    list.erase(it);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(owned));
    Invalidate();
    NotifyChildrenChanged(object.parent);
}

void SceneWorld::NotifyChildrenChanged(GameObject* parent) {
    if (parent) parent->transform->OnTransformChildrenChanged();
}

// ---- destroy ----

void SceneWorld::MarkDestroy(GameObject& object) {
    if (object.marked) return;
    // Marks the whole subtree at once, so later Start and Update calls skip it this frame, while
    // the objects themselves stay in the tree until the frame ends.
    ForEachObject(object, [](GameObject& o) {
        o.marked = true;
        for (const auto& c : o.components) c->marked = true;
    });
    // The lifetime is stored beside the raw pointer so that ProcessDestroys can tell whether the
    // object was already freed.
    destroyQueue.push_back(DestroyRequest{&object, nullptr, object.GetLifetime()});
}

void SceneWorld::MarkDestroy(Component& component) {
    if (&component == component.gameObject->transform)
        throw std::invalid_argument("A transform cannot be destroyed on its own: destroy its object");
    if (component.marked) return;
    component.marked = true;
    destroyQueue.push_back(DestroyRequest{nullptr, &component, component.GetLifetime()});
}

// Gives a dying tree, a whole scene or both their last hooks without freeing anything. In each
// pass all OnDisable calls come before the first OnDestroy.
void SceneWorld::Finalize(GameObject* object, Scene* scene) {
    // Hooks may create objects or enable components under the dying tree; repeat until quiet, bounded
    // so a hook that keeps adding cannot hang the frame.
    for (int round = 0; round < kFinalizeRounds; ++round) {
        std::vector<Component*> list;
        auto collect = [&list](GameObject& o) {
            // A component that never woke is left out, so it gets neither hook.
            for (const auto& c : o.components)
                if (c->enabledState || (c->awoken && !c->destroyCalled)) list.push_back(c.get());
        };
        if (object) ForEachObject(*object, collect);
        if (scene)
            for (const auto& root : scene->roots) ForEachObject(*root, collect);
        if (list.empty()) return;
        StableSortByOrder(list, [](Component* c) { return c->order; });
        for (Component* c : list)
            if (c->enabledState) {
                c->enabledState = false;
                Call(*c, [](Component& x) { x.OnDisable(); });
            }
        for (Component* c : list)
            if (c->awoken && !c->destroyCalled) {
                // Set before the call so that later passes, or a nested request, do not run
                // OnDestroy twice.
                c->destroyCalled = true;
                Call(*c, [](Component& x) { x.OnDestroy(); });
            }
    }
}

void SceneWorld::ProcessDestroys() {
    // Hooks may request more destroys while a batch runs. Those land in the emptied queue and are
    // handled in the same frame by another turn of the loop.
    while (!destroyQueue.empty()) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (const DestroyRequest& r : batch) {
            if (!r.life.Alive()) continue;  // removed with an ancestor or by a scene load
            if (r.component) {
                Component& c = *r.component;
                if (c.enabledState) {
                    c.enabledState = false;
                    Call(c, [](Component& x) { x.OnDisable(); });
                }
                if (c.awoken && !c.destroyCalled) {
                    c.destroyCalled = true;
                    Call(c, [](Component& x) { x.OnDestroy(); });
                }
                // Removal follows the hooks, so OnDisable and OnDestroy still run on a component
                // attached to its object.
                RemoveComponent(c);
            } else {
                Finalize(r.object, nullptr);
                RemoveObject(*r.object);
            }
        }
    }
}

// Ends the lifetime, cancels pending invokes and takes the component out of the start queue, which
// would otherwise keep a pointer to freed memory.
void SceneWorld::EndComponent(Component& c) {
    c.lifetime.End();
    c.CancelInvoke();
    if (c.inStartQueue) {
        c.inStartQueue = false;
        std::erase(startQueue, &c);
    }
}

void SceneWorld::EndLifetimes(GameObject& object) {
    ForEachObject(object, [this](GameObject& o) {
        for (const auto& c : o.components) EndComponent(*c);
        o.lifetime.End();
    });
}

// Frees a subtree without calling OnDisable or OnDestroy; callers that need those run Finalize
// first. All lifetimes end before any memory is released, so handles inside the tree already read
// empty.
void SceneWorld::RemoveObject(GameObject& object) {
    EndLifetimes(object);
    GameObject* parent = object.parent;
    auto& list = object.Siblings();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    Invalidate();
    // Freed only after leaving the sibling list, so destructors never run while the tree still
    // lists the object.
    owned.reset();
    // A parent that is itself past its lifetime is not notified.
    if (parent && parent->lifetime.Alive()) NotifyChildrenChanged(parent);
}

void SceneWorld::RemoveComponent(Component& component) {
    EndComponent(component);
    auto& list = component.gameObject->components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    Invalidate();
    owned.reset();
}

// ---- builds ----

void SceneWorld::FinishBuilds(std::size_t from) {
    // The recorded roots are copied and the shared list cut back first, because hooks below may
    // instantiate templates and add entries of their own.
    std::vector<GameObject*> roots(builtRoots.begin() + static_cast<std::ptrdiff_t>(from), builtRoots.end());
    builtRoots.resize(from);
    std::vector<GameObject*> activeObjects;
    for (GameObject* root : roots) {
        const bool parentActive = root->parent ? root->parent->activeInHierarchy : true;
        // Recompute from the root down: the builder may have toggled flags in any order.
        auto walk = [&](auto& self, GameObject& o, bool above) -> void {
            o.constructing = false;
            o.activeInHierarchy = above && o.activeSelf;
            if (o.activeInHierarchy) activeObjects.push_back(&o);
            for (const auto& child : o.children) self(self, *child, o.activeInHierarchy);
        };
        walk(walk, *root, parentActive);
    }
    // The first hook runs only after every tree has left the constructing state, so an Awake can
    // activate or extend any of the new objects normally.
    ReconcileObjects(activeObjects);
}

// Removes unfinished trees, newest first. Reconcile held back their hooks during the build, so
// none are owed an OnDisable or OnDestroy.
void SceneWorld::DiscardBuilds(std::size_t from) {
    std::vector<GameObject*> roots(builtRoots.begin() + static_cast<std::ptrdiff_t>(from), builtRoots.end());
    builtRoots.resize(from);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) RemoveObject(**it);
}

// Builds a template under the parent, or at the root when parent is null. Outside any other build
// the copy is awake on return; inside a builder it waits for the outermost build to finish.
GameObject& SceneWorld::Instantiate(const Prefab& prefab, GameObject* parent, const Vector3* position,
                                    float rotation) {
    if (prefab.IsEmpty())
        throw core::Exception("Instantiate: the template is not set", nullptr, "ArgumentException");
    PrefabBuilder builder = prefab.Builder();
    if (!builder) {
        auto it = prefabs.find(prefab.Name());
        if (it == prefabs.end())
            throw core::Exception("Template '" + prefab.Name() + "' is not registered", nullptr,
                                  "ArgumentException");
        // Works on a copy, so registering the same name again during the build does not destroy
        // the function being run.
        builder = it->second;
    }
    // Marks where this build's roots begin, so a failing nested build discards only its own
    // objects and leaves the outer build's untouched.
    const std::size_t mark = builtRoots.size();
    ++buildDepth;
    GameObject* root = nullptr;
    try {
        root = &CreateObject(prefab.Name(), parent, true);
        builder(*root);
    } catch (...) {
        --buildDepth;
        DiscardBuilds(mark);
        // The original exception is kept as the inner one, so the message names the template and
        // the cause stays readable.
        throw core::Exception("Template '" + prefab.Name() + "' failed to build", std::current_exception());
    }
    --buildDepth;
    root->SetName(root->Name() + "(Clone)");
    // With no position given, the local values set by the builder remain. Otherwise world values
    // are applied after the builder, and before any Awake can read them.
    if (position) {
        root->transform->SetPosition(*position);
        root->transform->SetRotation(rotation);
    }
    if (buildDepth == 0) FinishBuilds(mark);
    return *root;
}

// ---- scene loads ----

core::Task<> SceneWorld::RequestLoad(std::string_view name) {
    auto it = scenes.find(name);
    if (it == scenes.end()) throw SceneLoadException("Scene '" + std::string(name) + "' is not registered");
    // Runs before the pending load is touched, so a gate that throws leaves an earlier request of
    // the same frame in place.
    if (gate) gate(it->second.info);
    // At most one load is pending. A newer request cancels the older one's task, even when both
    // name the same scene.
    if (pendingLoad) {
        auto replaced = std::move(*pendingLoad);
        pendingLoad.reset();
        context.Log().Warning("Scene load '" + replaced.info.Name + "' superseded by '" +
                              it->second.info.Name + "', requested in the same frame");
        replaced.done.TrySetCanceled();
    }
    // Copies the info and the builder, so the request no longer depends on the registry entry.
    pendingLoad.emplace(LoadRequest{it->second.info, it->second.builder, {}});
    return pendingLoad->done.GetTask();
}

void SceneWorld::PerformLoad() {
    // Taken out before any builder or hook runs. A load requested from one of them becomes a new
    // pending request, performed at the end of the next frame.
    LoadRequest request = std::move(*pendingLoad);
    pendingLoad.reset();

    auto next = std::make_unique<Scene>(request.info.Name, request.info.Label);
    const std::size_t mark = builtRoots.size();
    // From here until it is cleared, objects created without a parent become roots of the new
    // scene.
    building = next.get();
    ++buildDepth;
    try {
        request.builder(*next);
    } catch (...) {
        --buildDepth;
        building = nullptr;
        // The recorded roots belong to next, so they are discarded before it is freed. The active
        // scene has not been touched yet.
        DiscardBuilds(mark);
        next.reset();
        request.done.TrySetException(std::make_exception_ptr(SceneLoadException(
            "Scene '" + request.info.Name + "' failed to load", std::current_exception())));
        return;
    }
    --buildDepth;
    // Cleared before the old scene's hooks run, so objects they create without a parent join the
    // old scene and not the new one.
    building = nullptr;

    // The old scene, still the active one: OnDisable and OnDestroy of everything (objects its hooks
    // create go with it), then every lifetime ends and it is freed.
    Finalize(nullptr, active.get());
    // Every lifetime ends before anything is freed. This also takes the old components out of the
    // start queue.
    for (const auto& root : active->roots) EndLifetimes(*root);
    active->loaded = false;
    std::unique_ptr<Scene> old = std::move(active);
    active = std::move(next);
    active->loaded = true;
    old.reset();
    Invalidate();
    // Runs after the swap, so the new scene's Awake calls already see it as the active scene.
    FinishBuilds(mark);
    // Completing the task last means a waiter finds the scene active and its active components
    // awake.
    request.done.TrySetResult();
}

// ---- phases ----

void SceneWorld::Rebuild() {
    // Gathers every component in tree order, sorts by execution order and splits the result by
    // hook bits, so each phase visits only components that have its hook.
    scratch.clear();
    for (const auto& root : active->roots)
        ForEachObject(*root, [this](GameObject& o) {
            for (const auto& c : o.components) scratch.push_back(c.get());
        });
    StableSortByOrder(scratch, [](Component* c) { return c->order; });
    // New lists are made rather than the old ones edited, because a phase in progress may still be
    // iterating over its snapshot.
    auto fixed = std::make_shared<ComponentList>();
    auto update = std::make_shared<ComponentList>();
    auto late = std::make_shared<ComponentList>();
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        Component* c = scratch[i];
        // The position in the full sorted list, used by RunStart to order its batch without
        // walking the tree.
        c->rank = static_cast<std::uint32_t>(i);
        if (c->hookMask & detail::kFixedUpdate) fixed->push_back(c);
        if (c->hookMask & detail::kUpdate) update->push_back(c);
        if (c->hookMask & detail::kLateUpdate) late->push_back(c);
    }
    allList = std::make_shared<const ComponentList>(scratch);
    fixedList = std::move(fixed);
    updateList = std::move(update);
    lateList = std::move(late);
    dirty = false;
}

void SceneWorld::RunStart() {
    if (startQueue.empty()) return;
    // The ranks compared below are only valid after a rebuild, as newly attached components have
    // none yet.
    if (dirty) Rebuild();
    // Takes the queue as a batch, so components enabled by a Start hook wait for the next Start
    // phase.
    startBatch.swap(startQueue);
    startQueue.clear();
    std::sort(startBatch.begin(), startBatch.end(),
              [](Component* a, Component* b) { return a->rank < b->rank; });
    // Cleared for the whole batch up front, so a component skipped below because it is disabled
    // can be queued again by Reconcile when it is enabled.
    for (Component* c : startBatch) c->inStartQueue = false;
    for (Component* c : startBatch)
        if (c->enabledState && !c->started && !c->marked) {
            c->started = true;
            Call(*c, [](Component& x) { x.Start(); });
        }
    startBatch.clear();
}

void SceneWorld::RunList(const std::shared_ptr<const ComponentList>& source, void (Component::*hook)()) {
    if (dirty) Rebuild();
    // The copy must follow Rebuild, which replaces the member that source refers to. Holding it
    // keeps the list alive if a hook causes another rebuild.
    const std::shared_ptr<const ComponentList> list = source;  // the phase's snapshot
    for (Component* c : *list) {
        // Checked per component at its turn, so one disabled or destroyed by an earlier hook in
        // this phase is skipped, and none is updated before its Start.
        if (!c->enabledState || !c->started || c->marked) continue;
        try {
            (c->*hook)();
        } catch (...) {
            report.Report(std::current_exception());
        }
    }
}

void SceneWorld::RunEndOfFrame() {
    // No phase list is being iterated at this point, so transforms replaced during the frame can
    // be freed.
    graveyard.clear();
    ProcessDestroys();
    if (pendingLoad) {
        PerformLoad();
        // The load's own hooks may have requested destroys. This second pass handles them now
        // instead of a frame later.
        ProcessDestroys();
    }
}

void SceneWorld::RunEndOfFrameWaits() {
    if (endOfFrameWaiters.empty()) return;
    // The batch is moved out first, so code resumed by a waiter that waits again is queued for the
    // next frame instead of extending this loop.
    auto batch = std::move(endOfFrameWaiters);
    endOfFrameWaiters.clear();
    for (auto& waiter : batch) waiter.TrySetResult();
}

core::Task<> SceneWorld::WaitForEndOfFrame() {
    endOfFrameWaiters.emplace_back();
    return endOfFrameWaiters.back().GetTask();
}

void SceneWorld::SendApplicationPause(bool paused) {
    if (dirty) Rebuild();
    // Uses the full list regardless of hook bits, and does not require Start to have run: being
    // enabled and not marked is enough.
    const std::shared_ptr<const ComponentList> list = allList;
    for (Component* c : *list)
        if (c->enabledState && !c->marked) Call(*c, [paused](Component& x) { x.OnApplicationPause(paused); });
}

// ---- queries ----

namespace {

bool Visible(const GameObject& o, bool includeInactive) {
    return includeInactive || o.ActiveInHierarchy();
}

// Returns the first match, parents before children. An inactive object ends the search below it,
// since its descendants are inactive in the hierarchy too.
GameObject* FindByName(GameObject& o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o.ActiveInHierarchy()) return nullptr;
    if (o.Name() == name) return &o;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        if (GameObject* found = FindByName(o.Child(i), name, includeInactive)) return found;
    return nullptr;
}

GameObject* FollowPath(GameObject& start, std::string_view rest) {
    Transform* t = start.GetTransform().Find(rest);
    return t ? &t->GetGameObject() : nullptr;
}

// Tries the path from every object named first, not just the topmost. For "A/B", an A without a B
// does not end the search, which continues among its children.
GameObject* FindPathFrom(GameObject& o, std::string_view first, std::string_view rest, bool includeInactive) {
    if (!includeInactive && !o.ActiveInHierarchy()) return nullptr;
    if (o.Name() == first)
        if (GameObject* found = FollowPath(o, rest); found && Visible(*found, includeInactive)) return found;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        if (GameObject* found = FindPathFrom(o.Child(i), first, rest, includeInactive)) return found;
    return nullptr;
}

template <class F>
void VisitObjects(GameObject& o, bool includeInactive, const F& fn) {
    if (!includeInactive && !o.ActiveInHierarchy()) return;
    fn(o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) VisitObjects(o.Child(i), includeInactive, fn);
}

}  // namespace

// A plain name is searched through the whole active scene. A path with a leading slash must start
// at a root, while any other path may start anywhere: "/Root/Child" splits into first "Root" and
// rest "Child".
GameObject* SceneWorld::Find(std::string_view nameOrPath, bool includeInactive) const {
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (const auto& root : active->roots)
            if (GameObject* found = FindByName(*root, nameOrPath, includeInactive)) return found;
        return nullptr;
    }
    const bool fromRoot = nameOrPath.front() == '/';
    std::string_view path = fromRoot ? nameOrPath.substr(1) : nameOrPath;
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& root : active->roots) {
        if (fromRoot) {
            // Several roots may share a name, so a failed path moves on to the next root instead
            // of returning null.
            if (root->Name() != first) continue;
            if (GameObject* found = FollowPath(*root, rest); found && Visible(*found, includeInactive))
                return found;
        } else if (GameObject* found = FindPathFrom(*root, first, rest, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

GameObject* SceneWorld::FindWithTag(std::string_view tag, bool includeInactive) const {
    GameObject* found = nullptr;
    for (const auto& root : active->roots) {
        VisitObjects(*root, includeInactive, [&](GameObject& o) {
            // The walk cannot be stopped early, so later matches are ignored to keep the first one
            // in tree order.
            if (!found && o.CompareTag(tag)) found = &o;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> SceneWorld::FindAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> found;
    for (const auto& root : active->roots)
        VisitObjects(*root, includeInactive, [&](GameObject& o) {
            if (o.CompareTag(tag)) found.push_back(&o);
        });
    return found;
}

// Calls visit in tree order until it returns true. The stop flag then ends the recursion at every
// level and skips the remaining roots.
void SceneWorld::VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    for (const auto& root : active->roots) {
        bool stop = false;
        auto walk = [&](auto& self, GameObject& o) -> void {
            if (stop || (!includeInactive && !o.ActiveInHierarchy())) return;
            for (const auto& c : o.components)
                if (visit(*c)) {
                    stop = true;
                    return;
                }
            for (const auto& child : o.children) self(self, *child);
        };
        walk(walk, *root);
        if (stop) return;
    }
}

// Counts inactive objects and those marked for destruction as well, as long as they are still in
// the active scene's tree.
std::size_t SceneWorld::ObjectCount() const {
    std::size_t count = 0;
    for (const auto& root : active->roots) ForEachObject(*root, [&](GameObject&) { ++count; });
    return count;
}

}  // namespace platform::scene
