/*
 * Wires the confirm button and passes the answer on through the shared modal: a tap outside
 * cancels, the button closes with true.
 */
#include "account/logout_modal.h"

#include "shell/audio_manager.h"
#include "shell/wire_button.h"

namespace Ostrevan::Account {

void LogoutModal::Awake() {
    modal.Setup();
    WireButton(GetTransform(), "Container/LogoutButton", this, &LogoutModal::HandleLogoutClick);
}

void LogoutModal::Open() {
    modal.Open({});
}

void LogoutModal::OnPointerClick(platform::ui::PointerEventData&) {
    modal.Cancel();
}

void LogoutModal::HandleLogoutClick() {
    if (modal.IsBusy()) return;
    // Set before the sound and the closing, so a second tap meanwhile ends at the check above.
    modal.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    modal.Close(true);
}

}  // namespace Ostrevan::Account
