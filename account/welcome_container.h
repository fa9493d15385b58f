#pragma once
// WelcomeContainer: the welcome step of IntroView. `FadeIn` shows it from alpha 0 to 1 over 0.5 s, then
// plays "Celebration" and "Welcome"; 8000 ms after it began it opens the cub creator (no cub on the
// account) or the cub selector through the navigator's fade. Hiding it cancels a route still pending.

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/canvas_group.h"

namespace Ostrevan::Account {

class WelcomeContainer : public platform::scene::Component,
                         public platform::scene::SingleInstance<WelcomeContainer> {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr int RouteMs = 8000;

    void FadeIn();

protected:
    void Awake() override;
    void OnDisable() override { route.Cancel(); }

private:
    void HandleFadedIn();
    platform::core::Task<> RouteLater(platform::core::CancellationToken token);

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::core::CancellationTokenSource route;
};

}  // namespace Ostrevan::Account
