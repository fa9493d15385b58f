#pragma once
// The device settings record, kept in config.bin. It is read once per run, at the first use of any
// static member, which also counts the launch and switches messaging on (saving after each); every
// later change is saved at once.

#include <cstdint>

#include "platform/nrbf/schema.h"

namespace Ostrevan {

class SysConfig {
public:
    // Stored, in this order.
    std::int32_t LaunchCount = 0;
    std::int32_t FeatureId = 0;
    bool MessagingEnabled = false;
    std::int32_t MessagingModalFirstShownLaunchCount = 0;

    static constexpr const char* configFilename = "config.bin";
    /// The id of the current new-location announcement.
    static constexpr std::int32_t featureId = 3;

    /// The record loaded for this run.
    static SysConfig& Config();
    static bool IsFeatureModalRequired();
    static void OnFeatureModalShown();
    static void SetMessagingEnabled();
    static void OnMessagingModalShown();
    static void SaveConfig();
    /// Does nothing: the first use does the loading.
    static void Init() {}

    static const platform::nrbf::Schema& DeviceSchema();

    friend bool operator==(const SysConfig&, const SysConfig&) = default;

private:
    struct RunState;
    static RunState& Current();
};

}  // namespace Ostrevan
