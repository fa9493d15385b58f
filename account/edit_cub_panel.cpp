/*
 * Fills an editor from a shared Cub and writes the changes back to it. `isBusy` starts true, so
 * back, save and remove do nothing until InitPanel has run. Each of them sets the flag when it
 * takes over. Save clears it once the update has succeeded or failed, and HandleRemoveCubClose
 * clears it when the removal is called off.
 */
#include "account/edit_cub_panel.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_form.h"
#include "account/remove_cub_modal.h"
#include "avatar/cub_skeleton.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan::Account {

void EditCubPanel::Awake() {
    Panel::Awake();
    const auto& root = GetTransform();
    WireButton(root, "BackButton", this, &EditCubPanel::HandleBackClick);
    WireButton(root, "SaveButton", this, &EditCubPanel::HandleSaveClick);
    WireButton(root, "RemoveCubLink", this, &EditCubPanel::HandleRemoveCubClick);
    cubSkeleton = ChildComponent<CubSkeleton>(root, "Avatar/Mask/CubLargeUI");
    nameText = ChildComponent<platform::ui::Text>(root, "NameText");
    nameInput = ChildComponent<OV_InputField>(root, "Fields/NameInput");
    yearInput = ChildComponent<OV_InputField>(root, "Fields/YearInput");
    monthInput = ChildComponent<OV_InputField>(root, "Fields/MonthInput");
    if (OV_InputField* field = nameInput.Get())
        field->OnValueChanged().Add(this, &EditCubPanel::HandleNameChanged);
    if (OV_InputField* field = yearInput.Get())
        field->OnValueChanged().Add(this, &EditCubPanel::HandleYearChanged);
    if (OV_InputField* field = monthInput.Get())
        field->OnValueChanged().Add(this, &EditCubPanel::HandleMonthChanged);
    removeCubModal = ChildComponent<RemoveCubModal>(root, "RemoveCubModal");
    // Answers the Open call in HandleRemoveCubClick: the panel stays busy from that click until
    // this callback reports false.
    if (RemoveCubModal* modal = removeCubModal.Get())
        modal->SetOnClose([this](bool wasDeleted) { HandleRemoveCubClose(wasDeleted); });
}

void EditCubPanel::InitPanel(std::shared_ptr<Cub> shown) {
    cub = std::move(shown);
    if (cub) {
        if (CubSkeleton* avatar = cubSkeleton.Get()) {
            avatar->SetupCub(*cub);
            if (auto* state = avatar->AnimationState()) state->SetAnimation(0, "buildStill", false);
        }
    }
    const std::string name = cub ? cub->Name : std::string();
    if (platform::ui::Text* text = nameText.Get()) text->SetText(name);
    if (OV_InputField* field = nameInput.Get()) field->SetText(name);
    if (OV_InputField* field = yearInput.Get()) field->SetYear(cub ? cub->BirthYear() : 0);
    // 0 stands for "not entered", for the month as for the year; HandleSaveClick refuses to save
    // either.
    if (OV_InputField* field = monthInput.Get()) field->SetMonth(cub ? cub->BirthMonth() : 0);
    // Also ends the busy state that HandleBackClick leaves set, so the panel reacts again when it
    // is reused.
    isBusy = false;
}

// The key in each of these three handlers is the one HandleSaveClick passes to RejectField for
// that field; keep the pairs equal.
void EditCubPanel::HandleNameChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("NameInput");
}
void EditCubPanel::HandleYearChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("YearInput");
}
void EditCubPanel::HandleMonthChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("MonthInput");
}

void EditCubPanel::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    if (OnBack) OnBack();
}

void EditCubPanel::HandleSaveClick() {
    if (isBusy) return;
    OV_InputField* field = nameInput.Get();
    const std::string name = platform::core::Trim(field ? field->Text() : std::string());
    // The trimmed name goes back into the field even if a later check refuses the form. "  Milo "
    // becomes "Milo", while a name of spaces only becomes empty and is refused below.
    if (field) field->SetTextValue(name);
    // A missing field reads as 0 and so is treated like an empty one.
    const int year = yearInput ? yearInput->GetYear() : 0;
    const int month = monthInput ? monthInput->GetMonth() : 0;
    // The first failing check returns, so one message shows at a time. `isBusy` is still false
    // here, which lets the user correct the field and save again at once.
    if (name.empty()) {
        RejectField(field, status.Get(), "Don't forget to enter a name!", "NameInput");
        return;
    }
    if (year == 0) {
        RejectField(yearInput.Get(), status.Get(), "Don't forget to enter a birth year!", "YearInput");
        return;
    }
    if (month == 0) {
        RejectField(monthInput.Get(), status.Get(), "Don't forget to enter a birth month!", "MonthInput");
        return;
    }
    isBusy = true;
    PlayConfirmation();
    platform::core::Forget(Save(name, year, month));
}

platform::core::Task<> EditCubPanel::Save(std::string name, int year, int month) {
    // Holds the cub across the await, so the update keeps its object even if InitPanel replaces
    // `cub` meanwhile.
    const std::shared_ptr<Cub> edited = cub;
    const auto updating = platform::core::Attempt([&] {
        // HandleSaveClick does not check for a cub, so an editor opened with none is stopped here,
        // before the dereference.
        if (!edited) throw std::logic_error("EditCubPanel has no cub");
        return edited->Update(std::move(name), year, month);
    });
    const platform::core::Outcome<> updated = co_await platform::core::OutcomeOf(updating);
    if (updated.Canceled()) co_return;
    if (updated.Failed()) {
        // The detail goes to the log; the user sees only the fixed message.
        Log::Error(fmt::format("HandleSaveClick(): {}", updated.FullText()));
        if (Status* line = status.Get()) line->SetError("Unexpected Error!");
    } else if (OnBack) {
        OnBack();
    }
    // Reached after success and failure alike. On success OnBack has already run, with the panel
    // still busy; after a failure the typed values stay for another try.
    isBusy = false;
}

void EditCubPanel::HandleRemoveCubClick() {
    if (isBusy || !cub) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    if (RemoveCubModal* modal = removeCubModal.Get()) modal->Open(cub);
}

// After a removal `isBusy` stays set, so the editor of a deleted cub takes no more clicks until
// InitPanel supplies another.
void EditCubPanel::HandleRemoveCubClose(bool wasDeleted) {
    if (wasDeleted) {
        if (OnBack) OnBack();
        return;
    }
    isBusy = false;
}

}  // namespace Ostrevan::Account
