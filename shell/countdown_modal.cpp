/*
 * Runs the countdown as a chain of tweens: Open() shows the overlay and calls Punch(3), each
 * punch's end starts the next digit, and the last calls End(). The `counting` flag guards the
 * chain from Open() to End(), and `fade` is kept so that a new count can call off the hiding of
 * the old one.
 */
#include "shell/countdown_modal.h"

#include <string>
#include <utility>

#include "shell/audio_manager.h"
#include "state/log.h"

namespace Ostrevan {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

void CountdownModal::Awake() {
    RegisterInstance(*this);
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    if (platform::scene::Transform* child = GetTransform().Find("Number")) {
        number = &child->GetGameObject();
        numberText = child->GetGameObject().GetComponentInChildren<platform::ui::Text>(true);
    }
    // Hidden only after registering, so that the static OpenModal() can find it.
    GetGameObject().SetActive(false);
}

void CountdownModal::OpenModal(std::function<void()> callback) {
    if (CountdownModal* inst = RequireInstance("OpenModal")) inst->Open(std::move(callback));
}

void CountdownModal::Open(std::function<void()> onEnd) {
    // A second chain would run a second callback, and the activities start one run per callback.
    if (counting) {
        Log::Warning("CountdownModal.OpenModal() called while counting");
        return;
    }
    counting = true;
    // A fade left from the last count would otherwise hide the overlay in the middle of this one.
    fade.Cancel();
    canvasGroup->SetAlpha(1);
    GetTransform().SetLocalPosition(Vector3::Zero());
    GetGameObject().SetActive(true);
    callback = std::move(onEnd);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("Countdown");
    Punch(3);
}

void CountdownModal::Punch(int digit) {
    if (numberText) numberText->SetText(std::to_string(digit));
    if (!number) return;
    number->GetTransform().SetLocalScale(Vector3::One());
    punch = Tween::Scale(*number, Vector3(PunchScale, PunchScale, 1), PunchSeconds)
                .SetEase(Ease::Punch)
                .SetOnComplete([this, digit] { digit > 1 ? Punch(digit - 1) : End(); }, GetLifetime());
}

void CountdownModal::End() {
    // Cleared before the callback runs, or a count opened from it would be refused.
    counting = false;
    fade = Tween::AlphaCanvas(*canvasGroup, 0, FadeSeconds)
               .SetEase(Ease::OutCubic)
               .SetDelay(FadeDelaySeconds)
               .SetOnComplete([this] { GetGameObject().SetActive(false); }, GetLifetime());
    // After the fade is set going, so that a callback that opens the next count cancels it.
    if (auto run = std::exchange(callback, {})) run();
}

}  // namespace Ostrevan
