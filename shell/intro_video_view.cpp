/*
 * Drives one clip through the player's events. Awake finds the children and subscribes, OnViewOpen
 * undoes what the last opening left behind and starts playback, and the prepared handler then puts
 * the player's texture on the image. Skipping and reaching the end meet in LeaveForSignIn, and
 * both set isBusy first, so a later tap on skip is ignored until the next opening.
 */
#include "shell/intro_video_view.h"

#include <fmt/format.h>

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "shell/audio_manager.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan {

using platform::scene::Transform;

void IntroVideoView::Awake() {
    RegisterInstance(*this);
    if (Transform* player = GetTransform().Find("Video/Player")) {
        videoPlayer = player->GetGameObject().GetComponent<platform::media::VideoPlayer>();
        videoImage = player->GetGameObject().GetComponent<platform::ui::RawImage>();
    }
    if (Transform* progress = GetTransform().Find("VideoProgress"))
        videoProgress = progress->GetGameObject().GetComponent<VideoProgress>();
    if (Transform* skip = GetTransform().Find("SkipButton")) skipButton = &skip->GetGameObject();
    WireButton(GetTransform(), "SkipButton", this, &IntroVideoView::HandleSkipClick);
    // Read before the first clip is prepared, because HandlePrepared turns the image white and
    // OnViewOpen needs the original colour to put back.
    if (videoImage) backgroundColor = videoImage->GetColor();
    if (videoPlayer) {
        prepared = videoPlayer->Prepared().Subscribe(this, &IntroVideoView::HandlePrepared);
        errorReceived = videoPlayer->ErrorReceived().Subscribe(this, &IntroVideoView::HandleError);
        endReached = videoPlayer->EndReached().Subscribe(this, &IntroVideoView::HandleEndReached);
    }
}

void IntroVideoView::OnViewOpen(ViewArgsPtr) {
    isBusy = false;
    if (videoImage) videoImage->SetColor(backgroundColor);
    if (videoProgress) {
        videoProgress->GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>().SetAlpha(1);
        videoProgress->SetValue(0);
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound("MusicUI");
    if (videoPlayer) videoPlayer->Play();
    // A cancelled source cannot be used again, so each opening gets a new one. Without the cancel,
    // a wait left from an earlier opening could show the button too early in this one.
    skipButtonShow.Cancel();
    skipButtonShow = platform::core::CancellationTokenSource();
    if (skipButton) skipButton->SetActive(false);
    platform::core::Forget(ShowSkipButtonLater(skipButtonShow.Token()));
}

void IntroVideoView::OnViewClose() {
    skipButtonShow.Cancel();
}

void IntroVideoView::OnDisable() {
    skipButtonShow.Cancel();
}

void IntroVideoView::Update() {
    if (videoPlayer && videoProgress && videoPlayer->IsPlaying())
        videoProgress->SetValue(videoPlayer->Frame());
}

platform::core::Task<> IntroVideoView::ShowSkipButtonLater(platform::core::CancellationToken token) {
    // A cancelled wait comes back as an outcome to test, so leaving the view ends this task
    // quietly at the next check.
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(SkipButtonDelayMs, token));
    if (!waited.Succeeded() || !skipButton) co_return;
    skipButton->SetActive(true);
    auto& group = skipButton->GetOrAddComponent<platform::ui::CanvasGroup>();
    // After an earlier opening the group can still be at alpha 1 from its last fade, so it is
    // cleared for the tween to have a range to cover.
    group.SetAlpha(0);
    platform::tween::Tween::AlphaCanvas(group, 1, SkipButtonFadeSeconds);
}

void IntroVideoView::HandleSkipClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    LeaveForSignIn();
}

void IntroVideoView::HandlePrepared(platform::media::VideoPlayer& player) {
    if (videoImage) {
        videoImage->SetTexture(player.Texture());
        videoImage->SetColor(platform::scene::Color::White());
    }
    // Max is the index of the last frame counted from 0: 250 frames give 249. The cast comes
    // before the subtraction, so a count of 0 gives -1 and not a huge unsigned number.
    if (videoProgress) videoProgress->Max = static_cast<std::int64_t>(player.FrameCount()) - 1;
}

void IntroVideoView::HandleError(platform::media::VideoPlayer&, const std::string& message) {
    Log::Error(fmt::format("errorReceived: {}", message));
}

void IntroVideoView::HandleEndReached(platform::media::VideoPlayer&) {
    isBusy = true;
    LeaveForSignIn();
}

void IntroVideoView::LeaveForSignIn() {
    if (videoPlayer) videoPlayer->Stop();
    ViewManager::OpenPortraitView("AuthView");
}

}  // namespace Ostrevan
