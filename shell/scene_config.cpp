#include "shell/scene_config.h"

#include "backend/global.h"
#include "platform/core/run_context.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

namespace {
struct SceneConfigSlot {
    platform::scene::InstanceSlot<SceneConfig> inst;
};
SceneConfigSlot& Slot() {
    return platform::core::RunContext::Current().Get<SceneConfigSlot>();
}
}  // namespace

SceneConfig* SceneConfig::Instance() {
    return Slot().inst.Get();
}

void SceneConfig::Awake() {
    SceneConfigSlot& slot = Slot();
    if (slot.inst.IsSet()) platform::core::RunContext::Current().Log().Error("Multiple instances detected");
    slot.inst.Set(this);
    Global::SetCurrentLocation(Location);
}

}  // namespace Ostrevan
