#pragma once
// Legal pages open in the device's browser only behind the parental gate. `OpenBehindGate` opens the gate
// of the screen's orientation; once the grown-up has passed or left it, the gate is closed, the page
// opened if it was passed, and `done` called (unless `owner` has ended by then). Without a gate in the
// scene the gate's own log line says so, nothing opens and `done` is called at once.

#include <functional>
#include <string>

#include "platform/core/lifetime.h"

namespace Ostrevan::Account {

enum class GateOrientation { Landscape, Portrait };

void OpenBehindGate(std::string url, GateOrientation orientation, std::function<void()> done,
                    platform::core::LifetimeRef owner);

}  // namespace Ostrevan::Account
