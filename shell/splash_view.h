#pragma once
// SplashView: the first start view of a run in "UIScene". Each opening logs the launch counts, shows the
// logo "LogoSpine" (transparent, its animation "animation" from 100 ms, opaque white from 200 ms), plays
// "Logo" at 450 ms, turns the main camera's background purple at 3950 ms and routes: signed out or still
// pending to the intro video, signed in by the cub route; both behind the purple fade. The account state
// is read when it routes. Nothing cancels a running splash but the removal of the view.

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class SplashView : public platform::scene::Component, public IViewOpen {
public:
    static constexpr int ShowLogoMs = 100;
    static constexpr int WhiteLogoMs = 100;
    static constexpr int LogoSoundMs = 250;
    static constexpr int RouteMs = 3500;

    void OnViewOpen(ViewArgsPtr args) override;

protected:
    void Awake() override;

private:
    platform::core::Task<> Run();

    platform::scene::Handle<platform::anim::UiSkeleton> logoSpine;
};

}  // namespace Ostrevan
