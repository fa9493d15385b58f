#pragma once
// ChangePasswordModal: changes the password after proving the current one. The entries are checked as
// typed (not trimmed): both must be given and the new one must have at least 6 characters (UTF-16
// units); the first failing check marks its field and shows its error for that field. Success shows
// "Changing password - Success!" for 1000 ms and closes; a failure shows the service's message and keeps
// the modal open with both entries. The entries are emptied at every opening and once the modal is
// hidden, so no typed password outlives its modal. "Container/SaveButton" and the submit key of the new
// password's field save; the close button and the backdrop cancel (AccountModal).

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

class ChangePasswordModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr int MinimumLength = 6;

    /// Where the modal's fields and status line sit below it.
    struct Layout {
        const char* CurrentInput;
        const char* NewInput;
        const char* Status;
    };
    static constexpr Layout StackedLayout{"Container/Fields/CurrentInput", "Container/Fields/NewInput",
                                          "Container/Status"};

    explicit ChangePasswordModal(const Layout& layout = StackedLayout) : modal(*this), layout(layout) {}

    void SetOnClose(std::function<void()> onClose) { modal.OnClose = std::move(onClose); }
    void Open();
    bool IsBusy() const { return modal.IsBusy(); }
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnDisable() override { ClearEntries(); }

private:
    void InitModal();
    void ClearEntries();
    void HandleSaveClick();
    void HandleSubmit(const std::string&) { HandleSaveClick(); }
    void HandleCurrentChanged(const std::string&);
    void HandleNewChanged(const std::string&);
    platform::core::Task<> Save(std::string password, std::string newPassword);

    AccountModal<> modal;
    Layout layout;
    platform::scene::Handle<OV_InputField> currentInput, newInput;
    platform::scene::Handle<Status> status;
};

}  // namespace Ostrevan::Account
