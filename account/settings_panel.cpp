/*
 * Fills the settings from the signed-in user, saves the name on the way back and opens the three
 * modals. One flag, `isBusy`, ties these together: a save or an opened modal sets it, and the
 * click handlers do nothing while it is set. It is cleared by InitPanel, by a failed save and by a
 * modal that closes without ending the session. InitPanel has to run before the first click, since
 * the flag starts out true.
 */
#include "account/settings_panel.h"

#include <fmt/format.h>

#include "account/account_form.h"
#include "account/change_password_modal.h"
#include "account/delete_account_modal.h"
#include "account/logout_modal.h"
#include "backend/auth.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "shell/portrait_canvas.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;

void SettingsPanel::Awake() {
    Panel::Awake();
    // The back button is also the save button: leaving goes through HandleSaveClick, and Save
    // calls `OnBack` itself.
    WireButton(GetTransform(), "BackButton", this, &SettingsPanel::HandleSaveClick);
    if (GameObject* scroll = Find("Scroller")) scroller = scroll->GetComponent<platform::ui::ScrollRect>();
    // The lookups below use the scroller's content as their root; without a scroller or content
    // they fall back to the panel itself.
    const platform::scene::Transform* content = &GetTransform();
    if (platform::ui::ScrollRect* scroll = scroller.Get(); scroll && scroll->Content)
        content = &scroll->Content->GetGameObject().GetTransform();
    nameInput = ChildComponent<OV_InputField>(*content, "Details/NameInput");
    emailInput = ChildComponent<OV_InputField>(*content, "Details/EmailInput");
    if (platform::scene::Transform* group = content->Find("Notifications"))
        notifications = &group->GetGameObject();
    productUpdateToggle = ChildComponent<OV_Toggle>(*content, "Notifications/ProductUpdateToggle");
    cubProgressToggle = ChildComponent<OV_Toggle>(*content, "Notifications/CubProgressToggle");
    appUpdateToggle = ChildComponent<OV_Toggle>(*content, "Notifications/AppUpdateToggle");
    if (OV_InputField* field = nameInput.Get())
        field->OnValueChanged().Add(this, &SettingsPanel::HandleNameChanged);

    WireButton(GetTransform(), "LogoutButton", this, &SettingsPanel::HandleLogoutClick);
    logoutModal = ChildComponent<LogoutModal>(GetTransform(), "LogoutModal");
    if (LogoutModal* modal = logoutModal.Get())
        modal->SetOnClose([this](bool confirmed) { HandleLogoutModalClose(confirmed); });
    WireButton(*content, "Details/ChangePasswordButton", this, &SettingsPanel::HandleChangePasswordClick);
    changePasswordModal = ChildComponent<ChangePasswordModal>(GetTransform(), "ChangePasswordModal");
    // This modal reports no result: whichever way it closes, the panel goes on.
    if (ChangePasswordModal* modal = changePasswordModal.Get()) modal->SetOnClose([this] { isBusy = false; });
    WireButton(*content, "DeleteAccountLink", this, &SettingsPanel::HandleDeleteAccountClick);
    deleteAccountModal = ChildComponent<DeleteAccountModal>(GetTransform(), "DeleteAccountModal");
    if (DeleteAccountModal* modal = deleteAccountModal.Get())
        modal->SetOnClose([this](bool deleted) { HandleDeleteAccountClose(deleted); });
    // The modals hide themselves when they are set up, right after this panel.
}

void SettingsPanel::InitPanel() {
    // Resets what an earlier visit left behind: a successful save goes back with the flag still
    // set.
    isBusy = false;
    const auto& user = Auth::User();
    if (OV_InputField* field = nameInput.Get()) field->SetText(user ? user->fullName : std::string());
    if (OV_InputField* field = emailInput.Get()) field->SetText(user ? user->email : std::string());
    if (platform::ui::ScrollRect* scroll = scroller.Get()) scroll->SetVerticalNormalizedPosition(1);
    // Done on each call, so a group activated in the meantime is hidden again.
    if (GameObject* group = notifications.Get()) group->SetActive(false);
}

void SettingsPanel::HandleNameChanged(const std::string&) {
    // Uses the key under which Save files the blank-name error.
    if (Status* line = status.Get()) line->Clear("NameInput");
}

void SettingsPanel::HandleSaveClick() {
    if (isBusy) return;
    platform::core::Forget(Save());
}

platform::core::Task<> SettingsPanel::Save() {
    OV_InputField* field = nameInput.Get();
    // For example "  Ann " becomes "Ann", goes back into the field and is compared and saved in
    // that form; "   " becomes empty and is refused before busy is set.
    const std::string name = platform::core::Trim(field ? field->Text() : std::string());
    if (field) field->SetTextValue(name);
    if (name.empty()) {
        RejectField(field, status.Get(), "Don't forget to enter a name!", "NameInput");
        co_return;
    }
    isBusy = true;
    const auto& user = Auth::User();
    // An unchanged name makes no call to the backend. Busy stays set while going back, so a second
    // tap does nothing until InitPanel clears it.
    if (user && name == user->fullName) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
        if (OnBack) OnBack();
        co_return;
    }
    PlayConfirmation();
    // Capturing by reference works because `name` lives in this coroutine's frame, which outlasts
    // the awaited update.
    const auto updating = platform::core::Attempt([&] { return Auth::UpdateUser(name); });
    const platform::core::Outcome<> updated = co_await platform::core::OutcomeOf(updating);
    if (updated.Canceled()) co_return;
    if (updated.Failed()) {
        Log::Error(fmt::format("HandleSaveClick(): {}", updated.FullText()));
        if (Status* line = status.Get()) line->SetError(updated.Message());
        // Freed so that the save can be tried again.
        isBusy = false;
        co_return;
    }
    if (OnBack) OnBack();
}

bool SettingsPanel::BeginModal() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    if (Status* line = status.Get()) line->Clear();
    return true;
}

void SettingsPanel::HandleLogoutClick() {
    // The modal is checked first: BeginModal sets busy, and without a modal no close callback
    // would ever clear it.
    if (logoutModal && BeginModal()) logoutModal->Open();
}

void SettingsPanel::HandleChangePasswordClick() {
    if (changePasswordModal && BeginModal()) changePasswordModal->Open();
}

void SettingsPanel::HandleDeleteAccountClick() {
    if (deleteAccountModal && BeginModal()) deleteAccountModal->Open();
}

void SettingsPanel::HandleLogoutModalClose(bool isConfirmed) {
    if (!isConfirmed) {
        isBusy = false;
        return;
    }
    // On the confirmed path busy stays set while the area closes, which keeps the other buttons
    // from acting.
    Auth::Logout();
    PortraitCanvas::CloseCanvas("IntroVideoView");
}

void SettingsPanel::HandleDeleteAccountClose(bool isConfirmed) {
    if (!isConfirmed) {
        isBusy = false;
        return;
    }
    // The deletion has signed the account out already.
    PortraitCanvas::CloseCanvas("IntroVideoView");
}

platform::core::Task<> SettingsPanel::EnableTogglesAfterDelay() {
    const auto waited = platform::core::Delay(3000);
    co_await waited;
    // The handles are read only after the wait, so a switch that went away meanwhile is skipped.
    if (OV_Toggle* toggle = productUpdateToggle.Get()) toggle->SetIsOn(true);
    if (OV_Toggle* toggle = cubProgressToggle.Get()) toggle->SetIsOn(false);
    if (OV_Toggle* toggle = appUpdateToggle.Get()) toggle->SetIsOn(true);
}

}  // namespace Ostrevan::Account
