#pragma once
// SettingsPanel: the grown-up's details in the account area: the full name (saved by the back button when
// it changed; a blank name is refused and nothing is saved), the e-mail address (shown only, never read
// back), and the buttons of the logout, password and deletion modals. The panel is busy while a save
// runs and while one of its modals is open, so only one modal is open at a time. A confirmed logout or a
// deletion closes the area into "IntroVideoView". The notification switches are never shown.

#include <functional>

#include "platform/core/task.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/scroll_rect.h"
#include "shell/ov_input_field.h"
#include "shell/ov_toggle.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan::Account {

class LogoutModal;
class ChangePasswordModal;
class DeleteAccountModal;

class SettingsPanel : public Panel {
public:
    std::function<void()> OnBack;

    void InitPanel();
    void SetStatus(Status* value) { status = value; }
    bool IsBusy() const { return isBusy; }
    /// After 3000 ms turns the product and app update switches on and the cub progress switch off.
    platform::core::Task<> EnableTogglesAfterDelay();

protected:
    void Awake() override;

private:
    void HandleSaveClick();
    platform::core::Task<> Save();
    void HandleLogoutClick();
    void HandleChangePasswordClick();
    void HandleDeleteAccountClick();
    void HandleLogoutModalClose(bool isConfirmed);
    void HandleDeleteAccountClose(bool isConfirmed);
    void HandleNameChanged(const std::string& value);
    /// The guard of a modal button: false while busy, else sets busy, plays the tap sound and clears the
    /// status line.
    bool BeginModal();

    platform::scene::Handle<platform::ui::ScrollRect> scroller;
    platform::scene::Handle<platform::scene::GameObject> notifications;
    platform::scene::Handle<OV_InputField> nameInput, emailInput;
    platform::scene::Handle<OV_Toggle> productUpdateToggle, cubProgressToggle, appUpdateToggle;
    platform::scene::Handle<LogoutModal> logoutModal;
    platform::scene::Handle<ChangePasswordModal> changePasswordModal;
    platform::scene::Handle<DeleteAccountModal> deleteAccountModal;
    platform::scene::Handle<Status> status;
    bool isBusy = true;
};

}  // namespace Ostrevan::Account
