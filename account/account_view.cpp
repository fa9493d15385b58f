/*
 * Connects the four account panels and moves between them. Awake finds the panels and gives them
 * the status line and their callbacks; a callback then leads to ShowPanel, which fades the new
 * panel in and initialises it. When the fade completes, HandleFadedIn hides the panel held in
 * activePanel and records the new one, so activePanel names the old panel for as long as the fade
 * runs.
 */
#include "account/account_view.h"

#include <utility>

#include "account/account_area.h"
#include "account/account_form.h"
#include "account/account_panel.h"
#include "account/add_cub_panel.h"
#include "account/edit_cub_panel.h"
#include "account/settings_panel.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/portrait_canvas.h"
#include "state/cub.h"
#include "state/cub_store.h"

namespace Ostrevan::Account {

void AccountView::Awake() {
    RegisterInstance(*this);
    const auto& root = GetTransform();
    // Must be found before the panels are set up below, because each is handed the pointer held at
    // that moment.
    status = ChildComponent<Status>(root, "Status");
    accountPanel = ChildComponent<AccountPanel>(root, "Panels/Account");
    editCubPanel = ChildComponent<EditCubPanel>(root, "Panels/EditCub");
    addCubPanel = ChildComponent<AddCubPanel>(root, "Panels/AddCub");
    settingsPanel = ChildComponent<SettingsPanel>(root, "Panels/Settings");
    if (AccountPanel* panel = accountPanel.Get()) {
        panel->SetStatus(status.Get());
        panel->OnBack = [this] { HandleBack(); };
        panel->OnSettings = [this] { HandleSettings(); };
        panel->OnCubAdd = [this] { HandleCubAdd(); };
        panel->OnCubEdit = [this](std::shared_ptr<Cub> cub) { HandleCubEdit(std::move(cub)); };
    }
    if (EditCubPanel* panel = editCubPanel.Get()) {
        panel->SetStatus(status.Get());
        panel->OnBack = [this] { HandlePanelBack(); };
    }
    if (AddCubPanel* panel = addCubPanel.Get()) {
        panel->SetStatus(status.Get());
        panel->OnBack = [this] { HandlePanelBack(); };
        // The add-cub panel receives the task itself, so it can await the creation and see its
        // failure.
        panel->OnSubmit = [this](std::string name, int birthYear, int birthMonth) {
            return HandleSubmit(std::move(name), birthYear, birthMonth);
        };
    }
    if (SettingsPanel* panel = settingsPanel.Get()) {
        panel->SetStatus(status.Get());
        panel->OnBack = [this] { HandlePanelBack(); };
    }
}

void AccountView::OnViewOpen(ViewArgsPtr) {
    AccountPanel* home = accountPanel.Get();
    // Without an account home nothing is opened, and the token copy is skipped too.
    if (!home) return;
    home->Show();
    home->GetTransform().SetAsLastSibling();
    for (Panel* other : {static_cast<Panel*>(editCubPanel.Get()), static_cast<Panel*>(addCubPanel.Get()),
                         static_cast<Panel*>(settingsPanel.Get())})
        if (other) other->Hide();
    // Set directly because no fade runs here; the next switch relies on it to know that the home
    // is the panel to hide.
    activePanel = home;
    if (Status* line = status.Get()) line->Clear();
    home->InitPanel(true);

    AccountArea::CopyTokenForStaff();
}

void AccountView::ShowPanel(Panel& panel, std::shared_ptr<Cub> cub) {
    panel.GetTransform().SetAsLastSibling();
    Panel* shown = &panel;
    // The callback carries the panel it was started for, as activePanel still names the old one.
    // Going from home to settings, the home stays visible beneath until the fade ends. Tying the
    // callback to this component's lifetime keeps it from using a destroyed view.
    panel.FadeIn().SetOnComplete([this, shown] { HandleFadedIn(shown); }, GetLifetime());
    if (Status* line = status.Get()) line->Clear();
    // The panel's identity selects its initialiser. The home is rebuilt without resetting the
    // scroll position, which also clears the busy flag left by the tap that led away from it.
    if (&panel == accountPanel.Get())
        accountPanel->InitPanel(false);
    else if (&panel == editCubPanel.Get())
        editCubPanel->InitPanel(std::move(cub));
    else if (&panel == addCubPanel.Get())
        addCubPanel->InitPanel();
    else if (&panel == settingsPanel.Get())
        settingsPanel->InitPanel();
}

void AccountView::HandleFadedIn(Panel* panel) {
    Panel* previous = activePanel.Get();
    // The comparison keeps a panel that is already active from hiding itself when it is faded in
    // again.
    if (previous && previous != panel) previous->Hide();
    activePanel = panel;
}

void AccountView::HandleBack() {
    PortraitCanvas::CloseCanvas();
}

void AccountView::HandleSettings() {
    if (settingsPanel) ShowPanel(*settingsPanel);
}

void AccountView::HandleCubAdd() {
    if (addCubPanel) ShowPanel(*addCubPanel);
}

void AccountView::HandleCubEdit(std::shared_ptr<Cub> cub) {
    if (editCubPanel) ShowPanel(*editCubPanel, std::move(cub));
}

void AccountView::HandlePanelBack() {
    if (accountPanel) ShowPanel(*accountPanel);
}

// The name is taken by value so that it lives in the coroutine's own frame, not in the caller's.
// The return to the home runs only after a successful creation; an exception from the await skips
// it and leaves the add-cub panel in front.
platform::core::Task<> AccountView::HandleSubmit(std::string name, int birthYear, int birthMonth) {
    // A failed creation passes on to the add-cub panel, which reports it.
    // Made before it is awaited: temporaries inside a co_await expression are not safe with g++ 12.
    const auto created = CubStore::CreateCub(std::move(name), birthYear, birthMonth);
    co_await created;
    HandlePanelBack();
}

}  // namespace Ostrevan::Account
