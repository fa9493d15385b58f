/*
 * Turns typed events into string-to-string parameter maps and looks up the API key for the current
 * backend environment. The settings live in the current run's context, so instances in one run
 * share them, while the last event's parameters belong to the instance. The ReportEvent overloads
 * all end in Build, which drops the event unless isInitialised is set and otherwise replaces the
 * previous map.
 */
#include "backend/metrics.h"

#include "backend/auth.h"
#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "state/log.h"

namespace Ostrevan {
struct Metrics::RunState {
    MetricsSettings settings;
};

Metrics::RunState& Metrics::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

void Metrics::SetSettings(MetricsSettings settings) {
    Current().settings = std::move(settings);
}

void Metrics::Awake() {
    RegisterInstance(*this);
}

void Metrics::Init() {
    Log::Info("Metrics.Init() - Start...");
    Log::Info("Metrics.Init() - Complete");
}

// The environment and the settings are read at each call, so a change to either shows at the next
// call.
std::string Metrics::GetApiKey() const {
    const auto& settings = Current().settings;
    switch (Auth::Env()) {
        case Env::Development:
            return settings.DevelopmentApiKey;
        case Env::Staging:
            return settings.StagingApiKey;
        case Env::Production:
            return settings.ProductionApiKey;
        case Env::None:
            break;
    }
    // The three real environments have returned by now, so an empty key comes with this log entry.
    Log::Error("Metrics.GetApiKey() when Env.None");
    return {};
}

void Metrics::HandleAuthStatusChanged(AuthStatus status, AuthProvider) {
    Log::Info("Metrics.HandleAuthStatusChanged() status: " + std::string(NameOf(status)));
}

void Metrics::ReportEvent(const std::string& view, const std::string& scene) {
    Build({{"view", view}, {"scene", scene}});
}

void Metrics::ReportEvent(std::int32_t count, RewardType type, const std::string& typeId) {
    Build({{"count", platform::core::FormatNumber(std::int64_t{count})},
           {"type", std::string(NameOf(type))},
           {"typeId", typeId}});
}

void Metrics::ReportEvent(Location location, Hotspot hotspot) {
    Build({{"location", std::string(NameOf(location))}, {"hotspot", std::string(NameOf(hotspot))}});
}

void Metrics::ReportEvent(Location location) {
    Build({{"location", std::string(NameOf(location))}});
}

void Metrics::Build(std::map<std::string, std::string> parameters) {
    if (!isInitialised) return;
    lastParameters = std::move(parameters);
}

}  // namespace Ostrevan
