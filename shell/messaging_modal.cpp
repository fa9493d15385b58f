/*
 * Brings both buttons into one guarded close, which hands true or false to the stored callback
 * after the fade-out.
 */
#include "shell/messaging_modal.h"

#include <utility>

#include "shell/audio_manager.h"
#include "shell/wire_button.h"

namespace Ostrevan {

void MessagingModal::Awake() {
    RegisterInstance(*this);
    lifecycle.Setup();
    WireButton(GetTransform(), "Container/CloseButton", this, &MessagingModal::HandleCloseClick);
    WireButton(GetTransform(), "Container/SubmitButton", this, &MessagingModal::HandleSubmitClick);
}

void MessagingModal::OpenModal(std::function<void(bool)> callback) {
    if (MessagingModal* inst = RequireInstance("OpenModal")) inst->Open(std::move(callback));
}

void MessagingModal::Open(std::function<void(bool)> onClose) {
    lifecycle.Open(
        {},
        [] {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("StayInTheLoop");
        },
        false);
    // Kept in a member because the answer comes with a later click; each opening replaces the
    // callback of the one before.
    callback = std::move(onClose);
}

void MessagingModal::CloseWith(bool result) {
    // A second click during the fade-out stops here, so one opening gives one answer.
    if (!lifecycle.BeginClick()) return;
    lifecycle.Close([this, result] {
        if (callback) callback(result);
    });
}

}  // namespace Ostrevan
