/*
 * Plays a video and brings in the forms when it first ends or when the user skips it. Awake finds
 * the parts and subscribes to the player's events; Init starts a visit and Reset ends it. Playback
 * events and the delayed skip button run independently and meet in SlideForms. They share
 * playIndex, which lets an end count only while it is 0; Init leaves it alone, so a repeat visit
 * needs Reset first for its end to count.
 */
#include "account/video_container.h"

#include <fmt/format.h>

#include "account/account_form.h"
#include "account/auth_container.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_manager.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;
using platform::scene::Transform;

void VideoContainer::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    player = ChildComponent<platform::media::VideoPlayer>(root, "Video/VideoPlayer");
    image = ChildComponent<platform::ui::RawImage>(root, "Video/VideoPlayer");
    progress = ChildComponent<VideoProgress>(root, "VideoProgress");
    if (Transform* skip = root.Find("SkipButton")) skipButton = &skip->GetGameObject();
    WireButton(root, "SkipButton", this, &VideoContainer::HandleVideoSkipClick);
    if (const Transform* parent = root.Parent())
        authContainer = ChildComponent<AuthContainer>(*parent, "AuthContainer");
    if (platform::media::VideoPlayer* video = player.Get()) {
        prepared = video->Prepared().Subscribe(this, &VideoContainer::HandlePrepared);
        errorReceived = video->ErrorReceived().Subscribe(this, &VideoContainer::HandleError);
        endReached = video->EndReached().Subscribe(this, &VideoContainer::HandleEndReached);
    }
}

void VideoContainer::Init() {
    isBusy = false;
    if (platform::media::VideoPlayer* video = player.Get()) video->SetDirectAudioVolume(0, 1);
    if (VideoProgress* bar = progress.Get())
        bar->GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>().SetAlpha(1);
    if (platform::ui::RawImage* picture = image.Get()) {
        // A slide-in left running by the last visit must not move the picture over this one.
        platform::tween::Tween::Cancel(picture->GetGameObject());
        platform::ui::RectTransform::Of(picture->GetGameObject()).SetAnchoredPosition({0, 0});
    }
    if (platform::media::VideoPlayer* video = player.Get()) video->Play();
    // The old source is cancelled before it is replaced; otherwise a delay from an earlier visit
    // could show the button too soon in this one. The new delay counts from this call, not from
    // the moment the video is prepared.
    skipButtonShow.Cancel();
    skipButtonShow = platform::core::CancellationTokenSource();
    if (GameObject* skip = skipButton.Get()) skip->SetActive(false);
    platform::core::Forget(ShowSkipButtonLater(skipButtonShow.Token()));
}

void VideoContainer::Reset() {
    skipButtonShow.Cancel();
    if (platform::media::VideoPlayer* video = player.Get()) video->Stop();
    playIndex = 0;
    if (GameObject* skip = skipButton.Get()) skip->GetOrAddComponent<platform::ui::CanvasGroup>().SetAlpha(0);
}

void VideoContainer::OnDisable() {
    skipButtonShow.Cancel();
}

void VideoContainer::Update() {
    platform::media::VideoPlayer* video = player.Get();
    if (video && progress && video->IsPlaying()) progress->SetValue(video->Frame());
}

void VideoContainer::HandlePrepared(platform::media::VideoPlayer& video) {
    if (platform::ui::RawImage* picture = image.Get()) {
        picture->SetTexture(video.Texture());
        picture->SetColor(platform::scene::Color::White());
    }
    // The bar is fed frame numbers, so its maximum is the last one when counting from 0: 250
    // frames give 249. The cast comes before the subtraction, so a count of 0 gives -1 and cannot
    // wrap round.
    if (VideoProgress* bar = progress.Get()) bar->Max = static_cast<std::int64_t>(video.FrameCount()) - 1;
}

void VideoContainer::HandleError(platform::media::VideoPlayer&, const std::string& message) {
    // An error neither changes playIndex nor slides the forms; a tap on the skip button still can.
    Log::Error(fmt::format("errorReceived: {}", message));
}

void VideoContainer::HandleEndReached(platform::media::VideoPlayer&) {
    HandleVideoLoop();
}

void VideoContainer::HandleVideoLoop() {
    // A skip also raises playIndex, so the video reaching its end after a skip does not slide the
    // forms a second time.
    if (playIndex > 0) return;
    ++playIndex;
    SlideForms();
}

platform::core::Task<> VideoContainer::ShowSkipButtonLater(platform::core::CancellationToken token) {
    const auto waited = platform::core::Delay(SkipButtonDelayMs, token);
    // The outcome is examined as a value, so a delay cancelled by Init, Reset or OnDisable ends
    // the task without showing the button.
    const auto outcome = co_await platform::core::OutcomeOf(waited);
    if (outcome.Succeeded()) ShowVideoSkipButton();
}

void VideoContainer::ShowVideoSkipButton() {
    GameObject* skip = skipButton.Get();
    // Init deactivates the button, so an active one has already been shown and must not restart
    // its fade from 0.
    if (!skip || skip->ActiveSelf()) return;
    skip->SetActive(true);
    auto& group = skip->GetOrAddComponent<platform::ui::CanvasGroup>();
    group.SetAlpha(0);
    platform::tween::Tween::AlphaCanvas(group, 1, SkipButtonFadeSeconds);
}

void VideoContainer::HandleVideoSkipClick() {
    // The flag is set and cleared within one call, so it blocks taps before the first Init and
    // calls nested inside this one, but not a later tap.
    if (isBusy) return;
    isBusy = true;
    ++playIndex;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    SlideForms();
    isBusy = false;
}

void VideoContainer::SlideForms() {
    if (AuthContainer* forms = authContainer.Get()) forms->SlideIn();
}

}  // namespace Ostrevan::Account
