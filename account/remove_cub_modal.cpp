/*
 * Asks for a typed word before a cub is removed, then runs the removal through ModalOperation.
 * Opening stores the cub and clears the last entry; the button checks the word, marks the modal
 * busy and starts a detached coroutine, which closes the modal or frees it for another try.
 */
#include "account/remove_cub_modal.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_form.h"
#include "account/modal_operation.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "shell/wire_button.h"
#include "state/cub.h"

namespace Ostrevan::Account {

void RemoveCubModal::Awake() {
    const auto& root = GetTransform();
    infoText = ChildComponent<platform::ui::Text>(root, layout.InfoText);
    confirmInput = ChildComponent<OV_InputField>(root, layout.ConfirmInput);
    status = ChildComponent<Status>(root, layout.Status);
    modal.Setup();
    WireButton(root, "Container/RemoveButton", this, &RemoveCubModal::HandleRemoveClick);
    if (OV_InputField* field = confirmInput.Get())
        field->OnValueChanged().Add(this, &RemoveCubModal::HandleConfirmChanged);
}

void RemoveCubModal::Open(std::shared_ptr<Cub> shown) {
    modal.Open([this, shown] { InitModal(shown); });
}

void RemoveCubModal::InitModal(std::shared_ptr<Cub> shown) {
    cub = std::move(shown);
    // `{0}` takes the cub's name; without a cub the name is empty.
    if (platform::ui::Text* text = infoText.Get())
        text->SetText(fmt::format(fmt::runtime(infoTextFormat), cub ? cub->Name : std::string()));
    if (OV_InputField* field = confirmInput.Get()) field->SetText("");
    if (Status* line = status.Get()) line->Clear();
}

void RemoveCubModal::OnPointerClick(platform::ui::PointerEventData&) {
    modal.Cancel();
}

void RemoveCubModal::HandleConfirmChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("ConfirmInput");
}

void RemoveCubModal::HandleRemoveClick() {
    if (modal.IsBusy()) return;
    const std::string typed = confirmInput ? confirmInput->Text() : std::string();
    // Trimming and lower case let " REMOVE " pass, while "remove it" or an empty field is refused.
    // This comes before busy is set, so a refused word leaves the button usable.
    if (platform::core::ToLowerInvariant(platform::core::Trim(typed)) != "remove") {
        RejectField(confirmInput.Get(), status.Get(), "Type 'Remove' and then tap the Remove button",
                    "ConfirmInput");
        return;
    }
    modal.SetBusy(true);
    platform::core::Forget(Remove(cub));
}

// Holds its own pointer, so a later opening with another cub cannot change which one is removed.
platform::core::Task<> RemoveCubModal::Remove(std::shared_ptr<Cub> removed) {
    const std::string name = removed ? removed->Name : std::string();
    ModalOperation steps{fmt::format("Removing {}...", name), fmt::format("Removing {} - Success!", name),
                         "HandleRemoveClick", "Unexpected Error!", PauseMs};
    const auto run = ModalOperation::Run(
        std::move(steps),
        [removed] {
            // A null cub gets this far with an empty name and fails here, before anything is
            // removed.
            if (!removed) throw std::logic_error("RemoveCubModal has no cub");
            return removed->Remove();
        },
        status);
    const platform::core::Outcome<bool> done = co_await platform::core::OutcomeOf(run);
    if (done.Canceled()) co_return;
    // The value is read only after success; a run that returned false and one that failed both
    // free the modal with the typed text still in place.
    if (done.Succeeded() && done.Value())
        modal.Close(true);
    else
        modal.SetBusy(false);
}

}  // namespace Ostrevan::Account
