#pragma once
// A second analytics reporter that nothing in the game uses: it registers itself, logs its start-up and
// account changes, and builds event parameters only once initialised, which nothing does, so it sends
// nothing. Its API keys are settings, one per backend environment.

#include <map>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "state/enums.h"

namespace Ostrevan {

struct MetricsSettings {
    std::string DevelopmentApiKey;
    std::string StagingApiKey;
    std::string ProductionApiKey;
};

/// The first reporter set up keeps serving; later ones are ignored without a word.
class Metrics : public platform::scene::Component,
                public platform::scene::SingleInstance<Metrics, platform::scene::OnDuplicate::KeepFirst> {
public:
    /// The registered reporter, or none.
    static Metrics* inst() { return Instance(); }
    static void SetSettings(MetricsSettings settings);

    void Init();
    /// The API key of the backend environment `Auth.Env`; empty (and logged) for Env.None.
    std::string GetApiKey() const;
    void HandleAuthStatusChanged(AuthStatus status, AuthProvider provider);

    void ReportEvent(const std::string& view, const std::string& scene);
    void ReportEvent(std::int32_t count, RewardType type, const std::string& typeId);
    void ReportEvent(Location location, Hotspot hotspot);
    void ReportEvent(Location location);

    /// The parameters of the last event built (none while not initialised).
    const std::map<std::string, std::string>& LastParameters() const { return lastParameters; }

protected:
    void Awake() override;

private:
    struct RunState;
    static RunState& Current();
    void Build(std::map<std::string, std::string> parameters);

    bool isInitialised = false;
    std::map<std::string, std::string> lastParameters;
};

}  // namespace Ostrevan
