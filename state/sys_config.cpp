/*
 * Holds one settings record per run in the run context and writes it back to the device file as it
 * changes. The first Config() call loads the file, or starts from defaults when nothing can be
 * loaded, and the other operations reach the record through it. SaveConfig() is the single path to
 * the file.
 */
#include "state/sys_config.h"

#include <memory>

#include "platform/core/run_context.h"
#include "state/db_fields.h"
#include "state/device_file.h"
#include "state/utils.h"

namespace Ostrevan {
struct SysConfig::RunState {
    bool loaded = false;
    SysConfig config;
};

SysConfig::RunState& SysConfig::Current() {
    // The state hangs on the run context rather than on a static, so a new run begins with loaded
    // false and reads the file again.
    return platform::core::RunContext::Current().Get<RunState>();
}

namespace {

std::unique_ptr<const platform::nrbf::Schema> BuildSchema() {
    auto schema = std::make_unique<platform::nrbf::Schema>();
    // The member names follow the C# pattern for auto-property backing fields. They are part of
    // the stored format, so renaming a C++ field must leave these strings alone.
    schema->Class<SysConfig>("Ostrevan.SysConfig", AppLibrary)
        .Member("<LaunchCount>k__BackingField", &SysConfig::LaunchCount)
        .Member("<FeatureId>k__BackingField", &SysConfig::FeatureId)
        .Member("<MessagingEnabled>k__BackingField", &SysConfig::MessagingEnabled)
        .Member("<MessagingModalFirstShownLaunchCount>k__BackingField",
                &SysConfig::MessagingModalFirstShownLaunchCount);
    return schema;
}

}  // namespace

const platform::nrbf::Schema& SysConfig::DeviceSchema() {
    // Built once and never changed afterwards.
    static const std::unique_ptr<const platform::nrbf::Schema> schema = BuildSchema();
    return *schema;
}

SysConfig& SysConfig::Config() {
    RunState& state = Current();
    if (!state.loaded) {
        // Set before the saves, so if one of them throws, the next call returns this record and
        // does not count the launch twice.
        state.loaded = true;
        state.config = Utils::TryLoadFile<SysConfig>(configFilename).value_or(SysConfig{});
        // The count sticks at the int32 maximum instead of wrapping to a negative number.
        state.config.LaunchCount = SaturatingAdd(state.config.LaunchCount, 1);
        SaveConfig();
        state.config.MessagingEnabled = true;
        SaveConfig();
    }
    return state.config;
}

bool SysConfig::IsFeatureModalRequired() {
    return Config().FeatureId != featureId;
}

void SysConfig::OnFeatureModalShown() {
    Config().FeatureId = featureId;
    SaveConfig();
}

void SysConfig::SetMessagingEnabled() {
    Config().MessagingEnabled = true;
    SaveConfig();
}

void SysConfig::OnMessagingModalShown() {
    SysConfig& config = Config();
    // Zero means not shown yet, so only the first showing is kept: shown at launches 3 and 7, the
    // field stays 3.
    if (config.MessagingModalFirstShownLaunchCount != 0) return;
    config.MessagingModalFirstShownLaunchCount = config.LaunchCount;
    SaveConfig();
}

void SysConfig::SaveConfig() {
    // Takes the record from Current(), not Config(), because Config() itself calls this while
    // loading.
    Utils::SaveFile(Current().config, configFilename);
}

}  // namespace Ostrevan
