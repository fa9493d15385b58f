/*
 * Fades in a greeting and leaves it after a fixed time. FadeIn starts two independent timers: the
 * tween that ends in the sounds, and RouteLater, which opens the next screen. Both count from
 * FadeIn, so the sounds start at about 0.5 s and the route follows some 7.5 s later.
 */
#include "account/welcome_container.h"

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/cub_route.h"

namespace Ostrevan::Account {

void WelcomeContainer::Awake() {
    RegisterInstance(*this);
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
}

void WelcomeContainer::FadeIn() {
    // Taken here as well: a container hidden since the scene was built has not been set up yet.
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    canvasGroup->SetAlpha(0);
    GetGameObject().SetActive(true);
    platform::tween::Tween::AlphaCanvas(*canvasGroup, 1, FadeSeconds)
        .SetOnComplete(this, &WelcomeContainer::HandleFadedIn);
    // A second FadeIn drops the route still waiting from the first, so the next screen is opened
    // once, 8 s after the latest call.
    route.Cancel();
    route = platform::core::CancellationTokenSource();
    platform::core::Forget(RouteLater(route.Token()));
}

void WelcomeContainer::HandleFadedIn() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound("Celebration");
        audio->PlaySound("Welcome");
    }
}

platform::core::Task<> WelcomeContainer::RouteLater(platform::core::CancellationToken token) {
    const auto waited = platform::core::Delay(RouteMs, token);
    const auto outcome = co_await platform::core::OutcomeOf(waited);
    if (outcome.Succeeded()) OpenCubRouteFade();
}

}  // namespace Ostrevan::Account
