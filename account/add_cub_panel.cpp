/*
 * Runs a form of three steps, year, month and name, each a panel of its own. InitPanel must run
 * first: busy starts out set, and taps are ignored until it is cleared. A tap on a value goes
 * through Choose to ShowPanel, and HandleStepShown completes the switch by hiding the old step and
 * clearing busy. The name step ends in Submit, which hands the collected values to the owner's
 * callback.
 */
#include "account/add_cub_panel.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_form.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "platform/ui/button.h"
#include "shell/ui_color.h"
#include "shell/wire_button.h"
#include "state/catalogues/colors.h"
#include "state/extension.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;

namespace {

void Colour(const platform::scene::Handle<GameObject>& button, Color32 colour) {
    if (GameObject* object = button.Get())
        if (auto* image = object->GetComponent<platform::ui::Image>()) image->SetColor(Drawn(colour));
}

}  // namespace

void AddCubPanel::Awake() {
    Panel::Awake();
    WireButton(GetTransform(), "BackButton", this, &AddCubPanel::HandleBackClick);
    WireStep(0, "Panels/Year");
    WireStep(1, "Panels/Month");
    namePanel = ChildComponent<Panel>(GetTransform(), "Panels/Name");
    nameInput = ChildComponent<OV_InputField>(GetTransform(), "Panels/Name/NameInput");
    if (OV_InputField* field = nameInput.Get())
        field->OnValueChanged().Add(this, &AddCubPanel::HandleNameChanged);
    WireButton(GetTransform(), "Panels/Name/SubmitButton", this, &AddCubPanel::HandleSubmitClick);
}

void AddCubPanel::HandleNameChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear("NameInput");
}

void AddCubPanel::WireStep(int step, const char* path) {
    Step& choice = steps[step];
    choice.panel = ChildComponent<Panel>(GetTransform(), path);
    platform::scene::Transform* grid = GetTransform().Find(std::string(path) + "/Grid");
    if (!grid) return;
    for (auto* button : grid->GetGameObject().GetComponentsInChildren<platform::ui::Button>(true)) {
        GameObject& object = button->GetGameObject();
        choice.buttons.emplace_back(&object);
        const std::string name = object.Name();
        // The name is copied into the listener, so the chosen value is the name the button had at
        // wiring time. The lifetime argument ties the listener to this panel, since it captures
        // `this`.
        button->OnClick().AddListener(
            [this, step, name] {
                if (isBusy) return;
                platform::core::Forget(Choose(step, name));
            },
            GetLifetime());
    }
}

void AddCubPanel::InitPanel() {
    isBusy = false;
    Panel* year = steps[0].panel.Get();
    if (year) {
        year->Show();
        year->GetTransform().SetAsLastSibling();
    }
    for (Panel* other : {steps[1].panel.Get(), namePanel.Get()})
        if (other) other->Hide();
    // The year counts as the active step from the start, so Back leaves the panel at once and the
    // first fade knows which step to hide.
    activePanel = year;
    if (Status* line = status.Get()) line->Clear();
    for (const Step& step : steps)
        for (const auto& button : step.buttons) Colour(button, Colors::White);
    if (OV_InputField* field = nameInput.Get()) field->SetText("");
    childYear = childMonth = 0;
    childName.clear();
}

platform::core::Task<> AddCubPanel::Choose(int step, std::string buttonName) {
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // Recolours only this step's buttons, so a value picked in the other step keeps its highlight
    // when the user goes back.
    for (const auto& button : steps[step].buttons)
        Colour(button, button && button->Name() == buttonName ? Colors::Yellow : Colors::White);
    (step == 0 ? childYear : childMonth) = ButtonValue(buttonName);
    const auto waited = platform::core::Delay(ChoiceMs);
    co_await waited;
    ShowPanel(step == 0 ? steps[1].panel.Get() : namePanel.Get());
}

void AddCubPanel::ShowPanel(Panel* panel) {
    if (!panel) return;
    panel->GetTransform().SetAsLastSibling();
    panel->FadeIn().SetOnComplete([this, panel] { HandleStepShown(panel); }, GetLifetime());
    if (Status* line = status.Get()) line->Clear();
}

void AddCubPanel::HandleStepShown(Panel* panel) {
    Panel* previous = activePanel.Get();
    // Skips the hide when the step just shown is already the active one, which would otherwise
    // vanish right after its fade.
    if (previous && previous != panel) previous->Hide();
    activePanel = panel;
    isBusy = false;
}

void AddCubPanel::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // Outside InitPanel, activePanel changes only when a fade ends, so here it names the step in
    // view. Leaving through OnBack keeps busy set, and the next InitPanel clears it.
    Panel* shown = activePanel.Get();
    if (shown == namePanel.Get())
        ShowPanel(steps[1].panel.Get());
    else if (shown == steps[1].panel.Get())
        ShowPanel(steps[0].panel.Get());
    else if (OnBack)
        OnBack();
}

void AddCubPanel::HandleSubmitClick() {
    if (isBusy) return;
    OV_InputField* field = nameInput.Get();
    // The cleaned name is written back so the field shows what will be sent. Spaces alone trim to
    // an empty name, which is refused before busy is set, leaving the form ready for another try.
    const std::string name =
        Extension::Capitalise(platform::core::Trim(field ? field->Text() : std::string()), false);
    if (field) field->SetTextValue(name);
    if (name.empty()) {
        RejectField(field, status.Get(), "Don't forget to enter a name!", "NameInput");
        return;
    }
    isBusy = true;
    PlayConfirmation();
    childName = name;
    platform::core::Forget(Submit(name));
}

platform::core::Task<> AddCubPanel::Submit(std::string name) {
    // A missing callback throws inside the same callable as the submission, so both kinds of
    // failure are handled through the one outcome below. Cancellation returns early and leaves
    // busy set.
    const auto submitting = platform::core::Attempt([&] {
        if (!OnSubmit) throw std::logic_error("AddCubPanel has no submission");
        return OnSubmit(std::move(name), childYear, childMonth);
    });
    const platform::core::Outcome<> submitted = co_await platform::core::OutcomeOf(submitting);
    if (submitted.Canceled()) co_return;
    if (submitted.Failed()) {
        Log::Error(fmt::format("HandleSubmitClick(): {}", submitted.FullText()));
        if (Status* line = status.Get()) line->SetError("Unexpected Error!");
    }
    isBusy = false;
}

}  // namespace Ostrevan::Account
