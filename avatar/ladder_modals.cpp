/*
 * Opens, fills and closes the ladder's two modals. The static `OpenModal` goes to the instance
 * that `Awake` registered and does nothing without one, so the callback is then never run. `Open`
 * gives the lifecycle a function that fills the content and stores the caller's callback, which is
 * run from the function handed to `lifecycle.Close`. Each modal holds a single callback, and a
 * later `Open` replaces it.
 */
#include "avatar/ladder_modals.h"

#include <fmt/format.h>

#include "avatar/ladder_cards.h"
#include "backend/auth.h"
#include "platform/scene/game_object.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::scene::GameObject;

void RewardModal::Awake() {
    RegisterInstance(*this);
    if (GameObject* container = FindChild(GetTransform(), "Container")) {
        bgImage = container->GetComponent<platform::ui::Image>();
        rewardContent = FindChildComponent<RewardContent>(container->GetTransform(), "Mask/RewardContent");
    }
    // The content's sign-up button ends in `CloseWith(true)`; the close button and the backdrop
    // end in `CloseWith(false)`.
    if (RewardContent* content = rewardContent.Get())
        content->OnSignupClick = [this] { HandleSignupClick(); };
    WireButton(GetTransform(), "Container/CloseButton", this, &RewardModal::HandleCloseClick);
    lifecycle.Setup();
}

void RewardModal::OpenModal(const Reward& reward, std::function<void(bool)> callback) {
    if (RewardModal* modal = Instance()) modal->Open(reward, std::move(callback));
}

void RewardModal::Open(const Reward& reward, std::function<void(bool)> onClose) {
    // The lambda holds its own copy of the reward, so it does not depend on the caller's object
    // whenever the lifecycle runs it.
    lifecycle.Open([this, reward] { InitModal(reward); }, {}, false);
    callback = std::move(onClose);
}

void RewardModal::InitModal(const Reward& reward) {
    if (RewardContent* content = rewardContent.Get()) content->Init(reward, bgImage.Get());
}

void RewardModal::CloseWith(bool signup) {
    // A click that the lifecycle turns down has no effect at all: the modal is not closed and the
    // callback is not run.
    if (!lifecycle.BeginClick()) return;
    lifecycle.Close([this, signup] {
        if (callback) callback(signup);
    });
}

void PresentModal::Awake() {
    RegisterInstance(*this);
    const platform::scene::Transform& root = GetTransform();
    image = FindChildComponent<platform::ui::Image>(root, "Container/Image");
    imageButton = FindChildComponent<platform::ui::Button>(root, "Container/Image");
    label = FindChildComponent<platform::ui::Text>(root, "Container/Label");
    count = FindChildComponent<platform::ui::Text>(root, "Container/Counter/Count");
    WireButton(root, "Container/CloseButton", this, &PresentModal::HandleCloseClick);
    WireButton(root, "Container/Image", this, &PresentModal::HandleImageClick);
    lifecycle.Setup();
}

void PresentModal::OpenModal(const RewardMeta& meta, Action callback) {
    if (PresentModal* modal = Instance()) modal->Open(meta, std::move(callback));
}

void PresentModal::Open(const RewardMeta& meta, Action onClose) {
    // Unlike the reward modal, this captures a reference, and `InitModal` then keeps the address.
    // The meta must therefore outlive the modal's use of it.
    lifecycle.Open([this, &meta] { InitModal(meta); }, {}, false);
    callback = std::move(onClose);
}

void PresentModal::InitModal(const RewardMeta& meta) {
    rewardMeta = &meta;
    // Uses the same picture rule as the ladder's cards, so a step looks the same in both places as
    // long as the two `Sprites` lists are equal.
    if (platform::ui::Image* picture = image.Get())
        picture->SetSprite(PresentCard::PresentSprite(Sprites, meta));
    // Outside Development the picture cannot be pressed; `HandleImageClick` tests the environment
    // again and so does not rely on this state.
    if (platform::ui::Button* button = imageButton.Get())
        button->SetInteractable(Auth::Env() == Env::Development);
    if (platform::ui::Text* text = label.Get())
        text->SetText(fmt::format("Collect {0} stars to unlock!", meta.Count));
    if (platform::ui::Text* text = count.Get()) text->SetText(fmt::format("{}", meta.Count));
}

void PresentModal::HandleCloseClick() {
    if (!lifecycle.BeginClick()) return;
    lifecycle.Close([this] {
        if (callback) callback();
    });
}

void PresentModal::HandleImageClick() {
    // `rewardMeta` is null until `InitModal` has run for the first time.
    if (Auth::Env() != Env::Development || !rewardMeta) return;
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (!cub) {
        Log::Error("PresentModal.HandleImageClick() no selected cub");
        return;
    }
    Log::Info(fmt::format("StarCount / rewardMeta.Count: {0} / {1}", cub->StarCount, rewardMeta->Count));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    // Sets the total rather than adding to it: a step at 20 stars gives 19 whatever the cub had
    // before, so that one more star reaches the step.
    cub->SetStarCount(rewardMeta->Count - 1);
}

}  // namespace Ostrevan
