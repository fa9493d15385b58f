/*
 * Opening the view hands a coroutine to Forget instead of awaiting it, so the whole timed sequence
 * lives in Run.
 */
#include "shell/welcome_view.h"

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "shell/audio_manager.h"
#include "shell/cub_route.h"

namespace Ostrevan {

void WelcomeView::Awake() {
    RegisterInstance(*this);
}

void WelcomeView::OnViewOpen(ViewArgsPtr) {
    platform::core::Forget(Run());
}

platform::core::Task<> WelcomeView::Run() {
    co_await platform::core::Delay(CelebrationMs);
    // Without an audio manager the sounds are skipped, but the second wait and the route still
    // follow.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound("Celebration");
        audio->PlaySound("Welcome");
    }
    co_await platform::core::Delay(RouteMs);
    OpenCubRoute();
}

}  // namespace Ostrevan
