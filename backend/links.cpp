/*
 * Adds a handler to the cloud app's dynamic-link client at most once per run and logs each link it
 * hands over. Both flags live in the run context, so they belong to one run rather than to the
 * process.
 */
#include "backend/links.h"

#include <fmt/format.h>

#include "backend/auth.h"
#include "platform/cloud/app.h"
#include "platform/core/run_context.h"
#include "state/log.h"

namespace Ostrevan {

struct Links::RunState {
    bool isInitialised = false;
    bool isAvailable = false;
};

Links::RunState& Links::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

void Links::Init() {
    Log::Info("Links.Init() - Start...");
    RunState& state = Current();
    if (state.isInitialised) return;
    // Set before the availability check, so a run that found no backend is not tried again and
    // logs its error once.
    state.isInitialised = true;
    if (!Auth::IsFirebaseAvailable()) {
        Log::Error("Links.Init() - Firebase is not available, dynamic links will not start");
        return;
    }
    platform::cloud::CloudHost::Current().DefaultApp().Links().LinkReceived().Add(
        &Links::HandleDynamicLinkReceived);
    state.isAvailable = true;
    Log::Info("Links.Init() - Complete");
}

void Links::HandleDynamicLinkReceived(const platform::cloud::ReceivedLink& link) {
    Log::Info(fmt::format("HandleDynamicLinkReceived() Url: {}, MatchStrength: {}", link.Url,
                          platform::cloud::MatchStrengthName(link.MatchStrength)));
}

}  // namespace Ostrevan
