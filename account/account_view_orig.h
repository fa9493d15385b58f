#pragma once
// AccountViewOrig: the older, landscape form of the grown-ups account area, a view of the scene's
// navigator with two tabs. "Account" shows the title "Parent area", the e-mail and, while it is not
// verified, the verification box; its edit mode has the e-mail, the name (the user's `fullName`, the
// name a save stores), save, cancel, and the password and logout buttons. "Cubs" shows one removable
// card per cub in a horizontal snap-scroll list, opened on its second screen when it holds two or more,
// or a placeholder whose button opens the cub creator. While the view is open with the cubs tab
// selected, the store's cub-added and cub-removed events add and take out cards (the placeholder and the
// list swap with the first card and the last); a removal through the modal shows only through that event. It
// leaves through the landscape navigator: back to "CubSelectorView", a confirmed logout to "IntroVideoView",
// the placeholder's button to "CubCreatorView".
//
// Back, save, password, logout, create and remove set the busy flag; it clears at the next opening, at
// the end of a save, when the password or removal modal closes, and when a logout is cancelled. Tabs,
// edit and cancel do not set it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/snap_scroll_list.h"
#include "platform/ui/text.h"
#include "shell/ov_input_field.h"
#include "shell/page.h"
#include "shell/status.h"
#include "shell/tab.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {
class Cub;
class CubScrollCard;
}  // namespace Ostrevan

namespace Ostrevan::Account {

class LogoutModalOrig;
class PasswordModalOrig;
class RemoveModalOrig;

class AccountViewOrig : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    static constexpr const char* ViewModeTitle = "Parent area";

    /// Set with the scene.
    platform::scene::Handle<platform::ui::Button> BackButton;
    platform::scene::Handle<platform::ui::SnapScrollList> CubScroll;
    /// The template of one card; its object carries a `CubScrollCard`.
    platform::scene::Prefab CubPrefab;

    /// Selects the first tab in view mode, enables the verify button again and clears busy.
    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class Mode { View, Edit };

    void SetSelectedTab(Tab* tab);
    void SetAccountMode(Mode mode);
    void AddCubToScroll(const std::shared_ptr<Cub>& cub);
    /// The card list when there is a cub, else the placeholder.
    void ShowCubList(bool hasCubs);
    /// Sets busy and plays the tap sound; false (nothing done) while busy.
    bool BeginClick();

    void HandleBackClick();
    void HandleTabClick(Tab* tab);
    void HandleEditClick();
    void HandleVerifyClick();
    platform::core::Task<> VerifyAsync();
    void HandleSaveClick();
    platform::core::Task<> SaveAsync(std::string name);
    void HandleCancelClick();
    void HandlePasswordClick();
    void HandleLogoutClick();
    void HandleLogoutModalClose(bool isConfirmed);
    void HandleCubCreatorButton();
    void HandleRemoveClick(CubScrollCard& card);
    void HandleFamilyNameChanged(const std::string& text);
    void HandleCubAdded(const std::shared_ptr<Cub>& cub);
    void HandleCubRemoved(const std::shared_ptr<Cub>& cub);
    bool ListsCubs() const;

    std::vector<platform::scene::Handle<Tab>> tabs;
    platform::scene::Handle<Tab> accountTab, cubsTab, selectedTab;
    std::vector<platform::scene::Handle<Page>> pages;
    platform::scene::Handle<platform::scene::GameObject> accountView, accountEdit, verifyBox, cubsPlaceholder;
    platform::scene::Handle<platform::ui::Text> familyNameText, emailText;
    platform::scene::Handle<platform::ui::Button> verifyButton;
    platform::scene::Handle<OV_InputField> emailInput, familyNameInput;
    platform::scene::Handle<Status> status;
    platform::scene::Handle<PasswordModalOrig> passwordModal;
    platform::scene::Handle<LogoutModalOrig> logoutModal;
    platform::scene::Handle<RemoveModalOrig> removeModal;
    bool isBusy = false;
    bool isOpen = false;
};

}  // namespace Ostrevan::Account
