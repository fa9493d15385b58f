/*
 * Wires a password form to Auth::DeleteAccount. A button click and the field's submit both enter
 * HandleDeleteClick, which checks the entry, marks `modal` busy and starts the coroutine Delete.
 * Delete then closes the modal with true or makes it usable again, so the busy flag spans the
 * whole request.
 */
#include "account/delete_account_modal.h"

#include <utility>

#include "account/account_form.h"
#include "account/modal_operation.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "shell/wire_button.h"

namespace Ostrevan::Account {

void DeleteAccountModal::Awake() {
    const auto& root = GetTransform();
    passwordInput = ChildComponent<OV_InputField>(root, "Container/Fields/PasswordInput");
    status = ChildComponent<Status>(root, "Container/Status");
    modal.Setup([this] { ClearEntry(); });
    WireButton(root, "Container/DeleteButton", this, &DeleteAccountModal::HandleDeleteClick);
    if (OV_InputField* field = passwordInput.Get()) {
        field->OnValueChanged().Add(this, &DeleteAccountModal::HandlePasswordChanged);
        field->OnSubmit().Add(this, &DeleteAccountModal::HandleSubmit);
    }
}

void DeleteAccountModal::Open() {
    modal.Open([this] { InitModal(); });
}

void DeleteAccountModal::InitModal() {
    if (OV_InputField* field = passwordInput.Get()) field->SetText("");
    if (Status* line = status.Get()) line->Clear();
}

void DeleteAccountModal::ClearEntry() {
    if (OV_InputField* field = passwordInput.Get()) field->SetTextValue("");
}

void DeleteAccountModal::OnPointerClick(platform::ui::PointerEventData&) {
    modal.Cancel();
}

void DeleteAccountModal::HandlePasswordChanged(const std::string&) {
    // Same key as the RejectField call in HandleDeleteClick; change both together.
    if (Status* line = status.Get()) line->Clear("PasswordInput");
}

void DeleteAccountModal::HandleDeleteClick() {
    // Guards the submit key as well, since HandleSubmit comes through here.
    if (modal.IsBusy()) return;
    const std::string password = passwordInput ? passwordInput->Text() : std::string();
    if (password.empty()) {
        RejectField(passwordInput.Get(), status.Get(), "Don't forget to enter your password!",
                    "PasswordInput");
        return;
    }
    modal.SetBusy(true);
    // Nothing awaits the task. Delete takes the password by value, so the coroutine keeps its own
    // copy after this function returns.
    platform::core::Forget(Delete(password));
}

platform::core::Task<> DeleteAccountModal::Delete(std::string password) {
    const auto run = ModalOperation::Run(
        {"Deleting account...", "Deleting account - Success!", "HandleDeleteClick", std::nullopt, 0},
        [password] { return Auth::DeleteAccount(password); }, status);
    const platform::core::Outcome<bool> deleted = co_await platform::core::OutcomeOf(run);
    // A cancelled run leaves before touching `modal`.
    if (deleted.Canceled()) co_return;
    // Value() is read only after Succeeded(). A run that completes with false counts as a failure
    // and keeps the modal open.
    if (deleted.Succeeded() && deleted.Value())
        modal.Close(true);
    else
        modal.SetBusy(false);
}

}  // namespace Ostrevan::Account
