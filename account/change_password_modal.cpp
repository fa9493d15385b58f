/*
 * Drives a dialog that swaps an account's password. Awake resolves the two inputs and the status
 * line and hooks their events, and Open resets them through InitModal. The save button and the new
 * password's submit key both reach HandleSaveClick, which checks the entries and hands copies to
 * the Save coroutine. The modal's busy flag ties these together: it is raised before Save starts
 * and lowered when the change fails.
 */
#include "account/change_password_modal.h"

#include <utility>

#include "account/account_form.h"
#include "account/modal_operation.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "shell/wire_button.h"

namespace Ostrevan::Account {

void ChangePasswordModal::Awake() {
    const auto& root = GetTransform();
    currentInput = ChildComponent<OV_InputField>(root, layout.CurrentInput);
    newInput = ChildComponent<OV_InputField>(root, layout.NewInput);
    status = ChildComponent<Status>(root, layout.Status);
    modal.Setup([this] { ClearEntries(); });
    WireButton(root, "Container/SaveButton", this, &ChangePasswordModal::HandleSaveClick);
    if (OV_InputField* field = currentInput.Get())
        field->OnValueChanged().Add(this, &ChangePasswordModal::HandleCurrentChanged);
    if (OV_InputField* field = newInput.Get()) {
        field->OnValueChanged().Add(this, &ChangePasswordModal::HandleNewChanged);
        field->OnSubmit().Add(this, &ChangePasswordModal::HandleSubmit);
    }
}

void ChangePasswordModal::Open() {
    modal.Open([this] { InitModal(); });
}

void ChangePasswordModal::InitModal() {
    for (OV_InputField* field : {currentInput.Get(), newInput.Get()})
        if (field) field->SetText("");
    if (Status* line = status.Get()) line->Clear();
}

void ChangePasswordModal::ClearEntries() {
    for (OV_InputField* field : {currentInput.Get(), newInput.Get()})
        if (field) field->SetTextValue("");
}

void ChangePasswordModal::OnPointerClick(platform::ui::PointerEventData&) {
    modal.Cancel();
}

// Editing a field clears only the status tied to that field's name, so an error about the other
// input stays.
void ChangePasswordModal::HandleCurrentChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("CurrentInput");
}

void ChangePasswordModal::HandleNewChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("NewInput");
}

void ChangePasswordModal::HandleSaveClick() {
    // The submit key also lands here, so this check stops a second save while one is running.
    if (modal.IsBusy()) return;
    const std::string password = currentInput ? currentInput->Text() : std::string();
    const std::string newPassword = newInput ? newInput->Text() : std::string();
    if (password.empty()) {
        RejectField(currentInput.Get(), status.Get(), "Don't forget to enter your current password!",
                    "CurrentInput");
        return;
    }
    if (newPassword.empty()) {
        RejectField(newInput.Get(), status.Get(), "Don't forget to enter your new password!", "NewInput");
        return;
    }
    // Length counts UTF-16 units, not bytes: "ééé" is six bytes in UTF-8 but three units, so it is
    // refused.
    if (platform::core::Utf16Length(newPassword) < static_cast<std::size_t>(MinimumLength)) {
        RejectField(newInput.Get(), status.Get(), "New password must be at least 6 characters!", "NewInput");
        return;
    }
    modal.SetBusy(true);
    platform::core::Forget(Save(password, newPassword));
}

// Both strings are taken by value because the coroutine can outlive HandleSaveClick's locals.
platform::core::Task<> ChangePasswordModal::Save(std::string password, std::string newPassword) {
    const auto run = ModalOperation::Run(
        {"Changing password...", "Changing password - Success!", "HandleSaveClick", std::nullopt, 0},
        [password, newPassword] { return Auth::ChangePassword(password, newPassword); }, status);
    const platform::core::Outcome<bool> changed = co_await platform::core::OutcomeOf(run);
    if (changed.Canceled()) co_return;
    // Value() is read only after success, and a successful call that returns false still counts as
    // a failure, leaving the modal open for another try.
    if (changed.Succeeded() && changed.Value())
        modal.Close();
    else
        modal.SetBusy(false);
}

}  // namespace Ostrevan::Account
