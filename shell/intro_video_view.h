#pragma once
// IntroVideoView: the intro clip of a signed-out start, opened by the splash and again after a logout. Each
// opening plays the clip from the start on the video image's own colour (no old frame shows before the
// clip is prepared), with its progress bar at 0, stops "MusicUI" and hides "SkipButton", which fades in
// over 0.2 s 8.5 s later. The pending showing belongs to that opening: leaving the view or opening it
// again cancels it. Once prepared the image shows the player's frames and the bar follows them. The skip
// (tap sound) and the end of the clip both stop the video and open the portrait sign-in view "AuthView";
// a player error only logs "errorReceived: {message}".

#include <string>

#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/media/video_player.h"
#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/raw_image.h"
#include "shell/video_progress.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class IntroVideoView : public platform::scene::Component,
                       public platform::scene::SingleInstance<IntroVideoView>,
                       public IViewOpen,
                       public IViewClose {
public:
    static constexpr int SkipButtonDelayMs = 8500;
    static constexpr float SkipButtonFadeSeconds = 0.2f;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void HandleSkipClick();
    void HandlePrepared(platform::media::VideoPlayer& player);
    void HandleError(platform::media::VideoPlayer& player, const std::string& message);
    void HandleEndReached(platform::media::VideoPlayer& player);
    /// Stops the video and opens the portrait sign-in view.
    void LeaveForSignIn();
    platform::core::Task<> ShowSkipButtonLater(platform::core::CancellationToken token);

    platform::scene::Handle<platform::media::VideoPlayer> videoPlayer;
    platform::scene::Handle<platform::ui::RawImage> videoImage;
    platform::scene::Handle<VideoProgress> videoProgress;
    platform::scene::Handle<platform::scene::GameObject> skipButton;
    bool isBusy = false;
    platform::scene::Color backgroundColor;
    /// The pending showing of the skip button of the current opening.
    platform::core::CancellationTokenSource skipButtonShow;
    platform::core::Subscription prepared, errorReceived, endReached;
};

}  // namespace Ostrevan
