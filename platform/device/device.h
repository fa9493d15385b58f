#pragma once
// The device services of one run, kept in the run context.

#include "platform/core/run_context.h"
#include "platform/device/culture.h"
#include "platform/device/device_info.h"
#include "platform/device/storage.h"

namespace platform::device {

struct Device {
    Storage Files;
    Culture CurrentCulture;
    DeviceInfo Info;

    static Device& Current() { return core::RunContext::Current().Get<Device>(); }
};

}  // namespace platform::device
