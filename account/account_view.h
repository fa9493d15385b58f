#pragma once
// AccountView: the grown-ups account area, a portrait view with four stacked panels (the account home,
// the cub editor, the add-cub steps and the settings) of which one is in front. It hands its one status
// line to every panel, switches between them (the new panel fades in over the old one, which is hidden
// when the fade ends; the status line is cleared at each switch) and is left through the account home's
// back button, or into "IntroVideoView" after a logout or an account deletion.

#include <memory>
#include <string>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "shell/panel.h"
#include "shell/status.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {
class Cub;
}

namespace Ostrevan::Account {

class AccountPanel;
class AddCubPanel;
class EditCubPanel;
class SettingsPanel;

class AccountView : public platform::scene::Component,
                    public platform::scene::SingleInstance<AccountView>,
                    public IViewOpen {
public:
    /// Shows the account home at once, rebuilt with its scroll position at the top.
    void OnViewOpen(ViewArgsPtr args) override;
    /// Brings a panel to the front and initialises it; `cub` is for the cub editor only.
    void ShowPanel(Panel& panel, std::shared_ptr<Cub> cub = nullptr);

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<AccountView>;
    static constexpr const char* MissingInstanceLine = "AccountView.{}() no account area in the scene";

    void HandleBack();
    void HandleSettings();
    void HandleCubAdd();
    void HandleCubEdit(std::shared_ptr<Cub> cub);
    void HandlePanelBack();
    platform::core::Task<> HandleSubmit(std::string name, int birthYear, int birthMonth);
    void HandleFadedIn(Panel* panel);

    platform::scene::Handle<AccountPanel> accountPanel;
    platform::scene::Handle<EditCubPanel> editCubPanel;
    platform::scene::Handle<AddCubPanel> addCubPanel;
    platform::scene::Handle<SettingsPanel> settingsPanel;
    platform::scene::Handle<Status> status;
    platform::scene::Handle<Panel> activePanel;
};

}  // namespace Ostrevan::Account
