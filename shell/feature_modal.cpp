/*
 * Shows an announcement that closes by itself or by a click. Open hands two steps to the
 * lifecycle, Initialise for the starting pose and StartSequence for the timed part. The sequence
 * and the clicks meet in Close, which stops whatever still runs before the lifecycle takes the
 * modal away.
 */
#include "shell/feature_modal.h"

#include <utility>

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/wire_button.h"

namespace Ostrevan {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

void FeatureModal::Awake() {
    RegisterInstance(*this);
    lifecycle.Setup();
    if (platform::scene::GameObject* box = lifecycle.Container()) {
        if (platform::scene::Transform* found = box->GetTransform().Find("Mask/Pin"))
            pin = &found->GetGameObject();
        if (platform::scene::Transform* found = box->GetTransform().Find("Sticker"))
            sticker = &found->GetGameObject();
    }
    WireButton(GetTransform(), "Container/CloseButton", this, &FeatureModal::HandleCloseClick);
}

void FeatureModal::OpenModal(std::function<void()> callback) {
    if (FeatureModal* inst = RequireInstance("OpenModal")) inst->Open(std::move(callback));
}

void FeatureModal::Open(std::function<void()> onClose) {
    lifecycle.Open([this] { Initialise(); }, [this] { StartSequence(); }, false);
    callback = std::move(onClose);
}

void FeatureModal::Initialise() {
    // Hidden by scale until StartSequence grows it to 1.
    if (sticker) sticker->GetTransform().SetLocalScale(Vector3(0, 0, 0));
    if (pin) {
        const float y = pin->GetTransform().LocalPosition().y;
        Tween::MoveLocalY(*pin, y + PinRise, PinSeconds).SetEase(Ease::OutCubic).SetLoopPingPong(-1);
    }
}

void FeatureModal::StartSequence() {
    if (sticker)
        Tween::Scale(*sticker, 1, StickerSeconds).SetEase(Ease::OutCubic).SetDelay(StickerDelaySeconds);
    // A fresh source for each opening, because Close has cancelled the one before.
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(RunSequence(audioTask.Token()));
}

platform::core::Task<> FeatureModal::RunSequence(platform::core::CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    // With no audio manager the voice-over is skipped and only the wait remains.
    if (audio) {
        const auto said = co_await platform::core::OutcomeOf(audio->PlaySoundAsync("LocationTahiti", token));
        if (said.Canceled()) co_return;  // closed by the user meanwhile
    }
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(AfterVoiceOverMs, token));
    if (waited.Canceled()) co_return;
    // The click path passes through BeginClick; this path sets busy itself, so clicks during the
    // closing are ignored.
    lifecycle.SetBusy(true);
    Close();
}

void FeatureModal::HandleCloseClick() {
    if (!lifecycle.BeginClick()) return;
    Close();
}

void FeatureModal::OnPointerClick(platform::ui::PointerEventData&) {
    HandleCloseClick();
}

void FeatureModal::Close() {
    // The bobbing loops without end, so nothing else here would stop it.
    if (pin) Tween::Cancel(*pin);
    // When the sequence itself called Close, its waits are already over and this cuts nothing
    // short.
    audioTask.Cancel();
    lifecycle.Close([this] {
        if (callback) callback();
    });
}

}  // namespace Ostrevan
