#pragma once
// DeleteAccountModal: deletes the account after proving its password (the entry as typed, not trimmed;
// an empty one is refused for its field). Success shows "Deleting account - Success!" for 1000 ms and
// closes with true; a failure shows the service's message and keeps the modal open. The entry is emptied
// at every opening and once the modal is hidden. "Container/DeleteButton" and the field's submit key
// delete; the close button and the backdrop cancel (AccountModal).

#include <functional>
#include <string>

#include "account/account_modal.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "shell/ov_input_field.h"
#include "shell/status.h"

namespace Ostrevan::Account {

class DeleteAccountModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    DeleteAccountModal() : modal(*this) {}

    /// Set once by the owner: whether the account was deleted.
    void SetOnClose(std::function<void(bool)> onClose) { modal.OnClose = std::move(onClose); }
    void Open();
    bool IsBusy() const { return modal.IsBusy(); }
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnDisable() override { ClearEntry(); }

private:
    void InitModal();
    void ClearEntry();
    void HandleDeleteClick();
    void HandleSubmit(const std::string&) { HandleDeleteClick(); }
    void HandlePasswordChanged(const std::string&);
    platform::core::Task<> Delete(std::string password);

    AccountModal<bool> modal;
    platform::scene::Handle<OV_InputField> passwordInput;
    platform::scene::Handle<Status> status;
};

}  // namespace Ostrevan::Account
