#pragma once
// SceneManager: the static interface of the scene system of the current run context.
//
// - Scenes are built by builder functions registered under their names (or keys). A builder only creates
//   objects and sets fields; no hook runs inside it. Templates are prefab builders registered by name,
//   or given inline with a Prefab.
// - LoadScene happens at the end of the frame that asks for it (the last request of a frame wins; an
//   earlier one's task ends cancelled and a warning names both scenes): the next scene is built first, so a
//   builder that throws leaves the active scene in place and reports the failure; otherwise every old object
//   gets OnDisable and OnDestroy (and nothing else), the new tree becomes active and its active objects get
//   Awake and OnEnable; Start follows next frame. Static services' coroutines are owned by nobody and live
//   on.
// - Downloadable content: a scene registered with a content label is a downloadable scene; the load gate
//   (SetLoadGate) sees every load request and refuses one by throwing. The content layer registers its
//   builders with their labels, installs the gate, and answers size and download questions itself.
// - Instantiate builds a prefab under a parent and runs Awake and OnEnable of its active objects before it
//   returns. The copy is named after the template with "(Clone)" appended; callers rename it as needed.
//   Live objects are not used as templates: without reflection a copy could not retarget the references
//   its components hold into their own subtree.
// - WaitForEndOfFrame completes in the end-of-frame phase, after the deferred destroys, a scene load and
//   layout.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/cancellation.h"
#include "platform/core/error.h"
#include "platform/core/main_loop.h"
#include "platform/core/task.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/vector.h"

namespace platform::scene {

/// Builds a scene: creates its root objects (GameObject::Create with no parent) and sets their fields.
using SceneBuilder = std::function<void(Scene& scene)>;
/// Builds a template's copy into `root` (already created, named after the template): components,
/// children and fields.
using PrefabBuilder = std::function<void(GameObject& root)>;

/// A registered scene: its name or key, and its content label (empty for a built-in scene).
struct SceneInfo {
    std::string Name;
    std::string Label;
};
/// Sees every load request before it is queued; throws to refuse it (the exception reaches the caller).
using LoadGate = std::function<void(const SceneInfo& scene)>;

/// A scene load that cannot happen (unknown name, refused, or a builder that failed).
class SceneLoadException : public core::Exception {
public:
    explicit SceneLoadException(std::string message, std::exception_ptr inner = nullptr)
        : core::Exception(std::move(message), std::move(inner), "SceneLoadException") {}
};

/// A template: a registered prefab builder by name, or a builder given inline. An empty Prefab (a template
/// not set with the scene) fails to instantiate with a clear error.
class Prefab {
public:
    Prefab() = default;
    Prefab(std::string name) : name(std::move(name)) {}  // NOLINT: implicit, a template is named by its name
    Prefab(const char* name) : name(name) {}             // NOLINT
    Prefab(std::string name, PrefabBuilder builder) : name(std::move(name)), builder(std::move(builder)) {}

    const std::string& Name() const { return name; }
    bool IsEmpty() const { return name.empty() && !builder; }
    /// The inline builder; empty for a registered template.
    const PrefabBuilder& Builder() const { return builder; }

private:
    std::string name;
    PrefabBuilder builder;
};

/// Hook orders the scene system uses in the main loop's phases. Later layers place their own hooks
/// relative to these (physics after FixedUpdate in the fixed step, layout between the deferred work and
/// the end-of-frame waits).
struct SceneHookOrder {
    /// Start, FixedUpdate, Update, LateUpdate, and the deferred destroys and scene load.
    static constexpr int Components = 0;
    /// The end-of-frame waits.
    static constexpr int EndOfFrameWaits = 1000;
};

class SceneManager {
public:
    SceneManager() = delete;

    static void RegisterScene(std::string name, SceneBuilder builder, std::string label = {});
    static void RegisterPrefab(std::string name, PrefabBuilder builder);
    static bool HasScene(std::string_view name);
    static bool HasPrefab(std::string_view name);
    /// The registered scene of that name, or null.
    static const SceneInfo* FindScene(std::string_view name);
    static void SetLoadGate(LoadGate gate);

    /// Queues the load for the end of this frame. Throws SceneLoadException for an unknown name, or the
    /// gate's exception when it refuses.
    static void LoadScene(std::string_view name);
    /// As LoadScene; the task completes after the new scene's Awake and OnEnable, fails when the name is
    /// unknown, refused or its builder throws, and ends cancelled when a later request replaces it.
    static core::Task<> LoadSceneAsync(std::string name);
    static bool IsLoadPending();
    static Scene& GetActiveScene();

    /// Sends OnApplicationPause to every active and enabled component of the active scene (the input
    /// layer calls this when the app is paused or resumed).
    static void SendApplicationPause(bool paused);
};

GameObject& Instantiate(const Prefab& prefab, ParentRef parent = nullptr);
/// A copy placed at a world position and rotation (degrees about z) under `parent`.
GameObject& Instantiate(const Prefab& prefab, Vector3 position, float rotation, ParentRef parent = nullptr);
/// A copy's component of type T; throws core::Exception when the template carries none.
template <class T>
T& Instantiate(const Prefab& prefab, ParentRef parent = nullptr) {
    GameObject& copy = Instantiate(prefab, parent);
    if (T* found = copy.GetComponent<T>()) return *found;
    throw core::Exception("Template '" + prefab.Name() + "' has no component of the requested type");
}

/// Completes in this frame's end-of-frame phase (the next frame's once this frame's waits have run).
core::Task<> WaitForEndOfFrame();

/// Seconds as the engine's float times give them, rounded to whole microseconds so 0.1f stays a tenth.
core::Duration DurationFromSeconds(float seconds);
/// The timed routine's wait: completes in the timer phase once `seconds` have passed (as core::Delay).
core::Task<> WaitForSeconds(float seconds, core::CancellationToken token = {});

namespace detail {
void SetExecutionOrder(std::type_index type, int order);
int GetExecutionOrder(std::type_index type, int fallback);
}  // namespace detail

/// Registers the execution order of a component type for the current run (lower runs first).
template <class T>
void SetExecutionOrder(int order) {
    detail::SetExecutionOrder(std::type_index(typeid(T)), order);
}
template <class T>
int GetExecutionOrder() {
    return detail::GetExecutionOrder(std::type_index(typeid(T)), detail::HookProbe::DefaultOrder<T>());
}

}  // namespace platform::scene
