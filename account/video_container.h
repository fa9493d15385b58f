#pragma once
// VideoContainer: the intro video of IntroView with its progress bar and skip button. `Init` plays the
// video from the start with its own sound at full volume and the picture centred, hides "SkipButton"
// and fades it in over 0.2 s 8.5 s later (that pending showing belongs to the opening: `Reset` cancels
// it). The first end of the video, or a tap on "SkipButton", slides the forms in; later ends do
// nothing and a later tap only plays the tap sound. `Reset` stops the video and forgets the ends.

#include <cstdint>
#include <string>

#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/media/video_player.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/raw_image.h"
#include "shell/video_progress.h"

namespace Ostrevan::Account {

class AuthContainer;

class VideoContainer : public platform::scene::Component,
                       public platform::scene::SingleInstance<VideoContainer> {
public:
    static constexpr int SkipButtonDelayMs = 8500;
    static constexpr float SkipButtonFadeSeconds = 0.2f;

    void Init();
    void Reset();
    /// Ends of the video and skips so far.
    std::int32_t PlayIndex() const { return playIndex; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void HandlePrepared(platform::media::VideoPlayer& player);
    void HandleError(platform::media::VideoPlayer& player, const std::string& message);
    void HandleEndReached(platform::media::VideoPlayer& player);
    void HandleVideoLoop();
    platform::core::Task<> ShowSkipButtonLater(platform::core::CancellationToken token);
    void ShowVideoSkipButton();
    void HandleVideoSkipClick();
    void SlideForms();

    platform::scene::Handle<platform::scene::GameObject> skipButton;
    platform::scene::Handle<platform::media::VideoPlayer> player;
    platform::scene::Handle<platform::ui::RawImage> image;
    platform::scene::Handle<VideoProgress> progress;
    platform::scene::Handle<AuthContainer> authContainer;
    std::int32_t playIndex = 0;
    bool isBusy = true;
    platform::core::CancellationTokenSource skipButtonShow;
    platform::core::Subscription prepared, errorReceived, endReached;
};

}  // namespace Ostrevan::Account
