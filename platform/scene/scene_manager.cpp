/*
 * Forwards each static call to the SceneWorld that is current at that moment, so no state is kept
 * here and the calls need one to exist. Load requests, instantiation and end-of-frame waits are
 * handled there; only timed waits go to core::Delay instead, after conversion from float seconds.
 */
#include "platform/scene/scene_manager.h"

#include <chrono>
#include <cmath>

#include "platform/core/delay.h"
#include "platform/scene/scene_world.h"

namespace platform::scene {

void SceneManager::RegisterScene(std::string name, SceneBuilder builder, std::string label) {
    SceneWorld::Current().RegisterScene(std::move(name), std::move(builder), std::move(label));
}

void SceneManager::RegisterPrefab(std::string name, PrefabBuilder builder) {
    SceneWorld::Current().RegisterPrefab(std::move(name), std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) {
    return SceneWorld::Current().FindScene(name) != nullptr;
}

bool SceneManager::HasPrefab(std::string_view name) {
    return SceneWorld::Current().HasPrefab(name);
}

const SceneInfo* SceneManager::FindScene(std::string_view name) {
    return SceneWorld::Current().FindScene(name);
}

void SceneManager::SetLoadGate(LoadGate gate) {
    SceneWorld::Current().SetLoadGate(std::move(gate));
}

// Nobody awaits the task, so it is handed to Forget. A refusal thrown by RequestLoad itself still
// reaches the caller.
void SceneManager::LoadScene(std::string_view name) {
    core::Forget(SceneWorld::Current().RequestLoad(name));
}

// Not a coroutine: the request is made before this returns, and anything thrown while making it
// becomes a failed task, so callers handle every failure by awaiting.
core::Task<> SceneManager::LoadSceneAsync(std::string name) {
    try {
        return SceneWorld::Current().RequestLoad(name);
    } catch (...) {
        return core::Task<>::FromException(std::current_exception());
    }
}

bool SceneManager::IsLoadPending() {
    return SceneWorld::Current().IsLoadPending();
}

Scene& SceneManager::GetActiveScene() {
    return SceneWorld::Current().ActiveScene();
}

void SceneManager::SendApplicationPause(bool paused) {
    SceneWorld::Current().SendApplicationPause(paused);
}

GameObject& Instantiate(const Prefab& prefab, ParentRef parent) {
    return SceneWorld::Current().Instantiate(prefab, parent.Object(), nullptr, 0);
}

// Passes the address of its own parameter, which is valid only until the call returns.
GameObject& Instantiate(const Prefab& prefab, Vector3 position, float rotation, ParentRef parent) {
    return SceneWorld::Current().Instantiate(prefab, parent.Object(), &position, rotation);
}

core::Task<> WaitForEndOfFrame() {
    return SceneWorld::Current().WaitForEndOfFrame();
}

// Widens to double, then rounds: 0.1f is slightly above a tenth and gives about 100000.0015, which
// becomes exactly 100000 microseconds.
core::Duration DurationFromSeconds(float seconds) {
    return std::chrono::microseconds(std::llround(static_cast<double>(seconds) * 1e6));
}

core::Task<> WaitForSeconds(float seconds, core::CancellationToken token) {
    return core::Delay(DurationFromSeconds(seconds), std::move(token));
}

namespace detail {
void SetExecutionOrder(std::type_index type, int order) {
    SceneWorld::Current().SetExecutionOrder(type, order);
}
int GetExecutionOrder(std::type_index type, int fallback) {
    return SceneWorld::Current().ExecutionOrderOf(type, fallback);
}
}  // namespace detail

}  // namespace platform::scene
