/*
 * Runs the splash as one detached coroutine, started by OnViewOpen, which returns without waiting
 * for it. The delays in Run add up, so changing one constant shifts each later step. The logo and
 * the sound service are optional: when either is absent its steps are skipped and the timing and
 * routing stay the same.
 */
#include "shell/splash_view.h"

#include <fmt/format.h>

#include "backend/auth.h"
#include "backend/global.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/camera.h"
#include "shell/audio_manager.h"
#include "shell/cub_route.h"
#include "shell/ui_color.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/log.h"

namespace Ostrevan {

void SplashView::Awake() {
    if (platform::scene::Transform* child = GetTransform().Find("LogoSpine"))
        logoSpine = child->GetGameObject().GetComponent<platform::anim::UiSkeleton>();
}

void SplashView::OnViewOpen(ViewArgsPtr) {
    platform::core::Forget(Run());
}

platform::core::Task<> SplashView::Run() {
    Log::Info(fmt::format("SplashView.OnViewOpen: LaunchCount {}", Global::LaunchCount()));
    Log::Info(fmt::format("SplashView.OnViewOpen: MessagingModalFirstShownLaunchCount {}",
                          Global::MessagingModalFirstShownLaunchCount()));
    if (logoSpine) logoSpine->GetSkeleton().SetColor({0, 0, 0, 0});
    co_await platform::core::Delay(ShowLogoMs);
    // Started while the logo is still transparent, so the animation is already 100 ms in when the
    // colour turns opaque.
    if (logoSpine) logoSpine->GetAnimationState().SetAnimation(0, "animation", false);
    co_await platform::core::Delay(WhiteLogoMs);
    if (logoSpine) logoSpine->GetSkeleton().SetColor({1, 1, 1, 1});
    co_await platform::core::Delay(LogoSoundMs);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("Logo");
    co_await platform::core::Delay(RouteMs);
    if (platform::scene::Camera* camera = platform::scene::Camera::Main())
        camera->BackgroundColor = Drawn(Colors::Purple);
    // Read after the last delay, so a sign-in finished at 3000 ms takes the cub route, while one
    // still pending at 3950 ms gets the intro.
    if (Auth::Status() != AuthStatus::Authed) {
        ViewManager::OpenViewFade2("IntroVideoView", Colors::Purple);
        co_return;
    }
    OpenCubRoute();
}

}  // namespace Ostrevan
