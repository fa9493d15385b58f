/*
 * Turns three component callbacks into trace lines that go to the engine log without the time
 * prefix `Log` adds.
 */
#include "state/logger.h"

#include <string>

#include "platform/core/run_context.h"

namespace Ostrevan {

void Logger::Awake() {
    Trace("Awake");
}
void Logger::OnEnable() {
    Trace("OnEnable");
}
void Logger::Start() {
    Trace("Start");
}

void Logger::Trace(const char* step) const {
    platform::core::RunContext::Current().Log().Info(Name() + " - " + step + "()");
}

}  // namespace Ostrevan
