#pragma once
// AddCubPanel: adds a cub in three steps of its own: the birth year from the buttons under "Grid" of
// "Panels/Year", the birth month from "Panels/Month" (each button named by its value), then the name in
// "Panels/Name". A tapped value is highlighted Yellow (the others White) and, 100 ms later, the next step
// fades in. Back goes one step back, keeping the choices, and from the year step leaves the panel. The
// name is trimmed, lower-cased and title-cased before `OnSubmit` receives it with the year and month; a
// blank name is refused, a failed submission shows "Unexpected Error!" and keeps the name step.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan::Account {

class AddCubPanel : public Panel {
public:
    static constexpr int ChoiceMs = 100;

    std::function<void()> OnBack;
    std::function<platform::core::Task<>(std::string name, int birthYear, int birthMonth)> OnSubmit;

    /// Starts again at the year step with nothing chosen; clears busy.
    void InitPanel();
    void SetStatus(Status* value) { status = value; }
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    /// One choice step: its panel, its buttons and where the value goes.
    struct Step {
        platform::scene::Handle<Panel> panel;
        std::vector<platform::scene::Handle<platform::scene::GameObject>> buttons;
    };

    void HandleBackClick();
    void HandleSubmitClick();
    void HandleNameChanged(const std::string& value);
    platform::core::Task<> Choose(int step, std::string buttonName);
    platform::core::Task<> Submit(std::string name);
    void ShowPanel(Panel* panel);
    void HandleStepShown(Panel* panel);
    void WireStep(int step, const char* path);

    Step steps[2];  // the year, then the month
    platform::scene::Handle<Panel> namePanel;
    platform::scene::Handle<OV_InputField> nameInput;
    platform::scene::Handle<Status> status;
    platform::scene::Handle<Panel> activePanel;
    bool isBusy = true;
    int childYear = 0, childMonth = 0;
    std::string childName;
};

}  // namespace Ostrevan::Account
