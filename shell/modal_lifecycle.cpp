/*
 * Runs a modal's opening and closing as coroutines resumed by the ends of tweens. Open and Close
 * start them without waiting, while CloseAsync hands the closing task to its caller. The opening
 * counter links them: each opening takes the next number, Close moves the counter on, and an
 * opening whose number is stale ends after its wait.
 */
#include "shell/modal_lifecycle.h"

#include <utility>

#include "platform/scene/scene_manager.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/tween_wait.h"

namespace Ostrevan {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

// Must run before Open or a close, which use the canvas group unchecked. A modal without
// "Container" is accepted.
void ModalLifecycle::Setup() {
    auto& object = modal->GetGameObject();
    canvasGroup = &object.GetOrAddComponent<platform::ui::CanvasGroup>();
    if (platform::scene::Transform* child = object.GetTransform().Find("Container"))
        container = &child->GetGameObject();
    object.SetActive(false);
}

// `initialise` can be a reference because it runs before this returns; `opened` is moved into the
// coroutine, which outlives the call.
void ModalLifecycle::Open(const std::function<void()>& initialise, std::function<void()> opened,
                          bool setBusy) {
    if (setBusy) busy = true;
    auto& object = modal->GetGameObject();
    if (placement == Placement::Centre) object.GetTransform().SetLocalPosition(Vector3::Zero());
    object.SetActive(true);
    if (initialise) initialise();
    platform::core::Forget(RunOpen(std::move(opened), ++opening));
}

platform::core::Task<> ModalLifecycle::RunOpen(std::function<void()> opened, std::uint64_t current) {
    canvasGroup->SetAlpha(0);
    fadeIn = Tween::AlphaCanvas(*canvasGroup, 1, FadeInSeconds).SetEase(Ease::InCubic);
    if (auto* box = container.Get()) {
        box->GetTransform().SetLocalScale(Vector3(0, 0, 0));
        popIn = Tween::Scale(*box, Vector3::One(), PopInSeconds).SetEase(Ease::OutCubic);
        co_await WhenTweenEnds(popIn, PopInSeconds);
    } else {
        // Without a container the same 0.4 s pass, so the sequence and busy keep their timing.
        co_await platform::scene::WaitForSeconds(PopInSeconds);
    }
    if (current != opening) co_return;  // closed (or opened again) meanwhile
    if (opened) opened();
    busy = false;
}

bool ModalLifecycle::BeginClick() {
    if (busy) return false;
    busy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void ModalLifecycle::Close(std::function<void()> closed) {
    // Moved on before the tweens are cancelled, so an opening that the cancel resumes already
    // finds itself stale.
    ++opening;
    fadeIn.Cancel();
    popIn.Cancel();
    platform::core::Forget(RunClose(std::move(closed)));
}

platform::core::Task<> ModalLifecycle::CloseAsync(std::function<void()> closed) {
    return RunClose(std::move(closed));
}

platform::core::Task<> ModalLifecycle::RunClose(std::function<void()> closed) {
    co_await WhenTweenEnds(Tween::AlphaCanvas(*canvasGroup, 0, FadeOutSeconds).SetEase(Ease::OutCubic),
                           FadeOutSeconds);
    modal->GetGameObject().SetActive(false);
    if (closed) closed();
}

}  // namespace Ostrevan
