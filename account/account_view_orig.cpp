/*
 * Runs the landscape account screen: an account tab with view and edit modes, and a cubs tab with
 * a scrolling row of cards. Awake finds the scene objects and subscribes to the cub store;
 * OnViewOpen resets the tab, the mode and the busy flag. SetSelectedTab rebuilds the cards from
 * the store, and the store's events then keep them current while that tab is showing. Modals and
 * saving hold the shared busy flag until they end, and actions that leave the screen keep it set
 * until the next opening.
 */
#include "account/account_view_orig.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_area.h"
#include "account/account_form.h"
#include "account/logout_modal_orig.h"
#include "account/password_modal_orig.h"
#include "account/remove_modal_orig.h"
#include "avatar/cub_tiles.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;
using platform::scene::Handle;
using platform::scene::Transform;

void AccountViewOrig::Awake() {
    const Transform& root = GetTransform();
    if (platform::ui::Button* back = BackButton.Get())
        back->OnClick().AddListener(this, &AccountViewOrig::HandleBackClick);
    // The store's events reach this view even while it is closed, so the handlers check ListsCubs
    // first. OnDestroy must remove exactly these two subscriptions.
    CubStore::OnCubAdded().Add(this, &AccountViewOrig::HandleCubAdded);
    CubStore::OnCubRemoved().Add(this, &AccountViewOrig::HandleCubRemoved);

    if (GameObject* holder = ChildObject(root, "TabControl/Tabs"))
        for (Tab* tab : holder->GetComponentsInChildren<Tab>(true)) {
            tabs.emplace_back(tab);
            tab->OnClick().Add(this, &AccountViewOrig::HandleTabClick);
            // Object names decide which tabs get special treatment in SetSelectedTab. A tab with
            // another name still switches pages but prepares no content.
            if (tab->GetGameObject().Name() == "Account") accountTab = tab;
            if (tab->GetGameObject().Name() == "Cubs") cubsTab = tab;
        }
    if (GameObject* holder = ChildObject(root, "TabControl/Pages"))
        for (Page* page : holder->GetComponentsInChildren<Page>(true)) pages.emplace_back(page);

    accountView = ChildObject(root, "TabControl/Pages/Account/View");
    accountEdit = ChildObject(root, "TabControl/Pages/Account/Edit");
    cubsPlaceholder = ChildObject(root, "TabControl/Pages/Cubs/Placeholder");
    if (GameObject* view = accountView.Get()) {
        const Transform& at = view->GetTransform();
        familyNameText = ChildComponent<platform::ui::Text>(at, "FamilyNameText");
        emailText = ChildComponent<platform::ui::Text>(at, "EmailText");
        verifyBox = ChildObject(at, "Verification");
        verifyButton = ChildComponent<platform::ui::Button>(at, "Verification/VerifyButton");
        WireButton(at, "EditButton", this, &AccountViewOrig::HandleEditClick);
        WireButton(at, "Verification/VerifyButton", this, &AccountViewOrig::HandleVerifyClick);
    }
    if (GameObject* edit = accountEdit.Get()) {
        const Transform& at = edit->GetTransform();
        emailInput = ChildComponent<OV_InputField>(at, "EmailInput");
        familyNameInput = ChildComponent<OV_InputField>(at, "FamilyNameInput");
        if (OV_InputField* field = familyNameInput.Get())
            field->OnValueChanged().Add(this, &AccountViewOrig::HandleFamilyNameChanged);
        WireButton(at, "SaveButton", this, &AccountViewOrig::HandleSaveClick);
        WireButton(at, "CancelButton", this, &AccountViewOrig::HandleCancelClick);
        WireButton(at, "PasswordButton", this, &AccountViewOrig::HandlePasswordClick);
        WireButton(at, "LogoutButton", this, &AccountViewOrig::HandleLogoutClick);
    }
    if (GameObject* placeholder = cubsPlaceholder.Get())
        WireButton(placeholder->GetTransform(), "CreateButton", this,
                   &AccountViewOrig::HandleCubCreatorButton);
    status = ChildComponent<Status>(root, "Status");

    // The modals hide themselves when they are set up.
    passwordModal = ChildComponent<PasswordModalOrig>(root, "PasswordModal");
    logoutModal = ChildComponent<LogoutModalOrig>(root, "LogoutModal");
    removeModal = ChildComponent<RemoveModalOrig>(root, "RemoveModal");
    // These two modals give back the busy flag that the opening click took, whatever their result.
    // The logout modal needs its own handler because a confirmed logout leaves the screen.
    if (PasswordModalOrig* modal = passwordModal.Get()) modal->SetOnClose([this] { isBusy = false; });
    if (RemoveModalOrig* modal = removeModal.Get()) modal->SetOnClose([this](bool) { isBusy = false; });
    if (LogoutModalOrig* modal = logoutModal.Get())
        modal->SetOnClose([this](bool confirmed) { HandleLogoutModalClose(confirmed); });
}

// Without this the store would go on calling a view that no longer exists.
void AccountViewOrig::OnDestroy() {
    CubStore::OnCubAdded().Remove(this, &AccountViewOrig::HandleCubAdded);
    CubStore::OnCubRemoved().Remove(this, &AccountViewOrig::HandleCubRemoved);
}

void AccountViewOrig::OnViewOpen(ViewArgsPtr) {
    // HandleVerifyClick disables the button, and this is the one place that enables it again.
    if (platform::ui::Button* button = verifyButton.Get()) button->SetInteractable(true);
    SetSelectedTab(tabs.empty() ? nullptr : tabs.front().Get());
    // Needed as well as the tab selection above, which sets the mode only if the first tab is the
    // account tab.
    SetAccountMode(Mode::View);
    isBusy = false;
    isOpen = true;
    AccountArea::CopyTokenForStaff();
}

void AccountViewOrig::OnViewClose() {
    // Cubs added or removed from now on leave the cards alone; selecting the cubs tab rebuilds
    // them from the store.
    isOpen = false;
}

void AccountViewOrig::SetSelectedTab(Tab* tab) {
    selectedTab = tab;
    for (const auto& each : tabs)
        if (Tab* shown = each.Get()) shown->SetSelected(shown == tab);
    const std::string selected = tab ? tab->GetGameObject().Name() : std::string();
    // A page belongs to the tab whose object has the same name: the tab "Cubs" activates the page
    // "Cubs" and deactivates those with other names.
    for (const auto& each : pages)
        if (Page* page = each.Get()) page->SetActive(page->GetGameObject().Name() == selected);
    if (!tab) return;
    if (tab == accountTab.Get()) {
        SetAccountMode(Mode::View);
    } else if (tab == cubsTab.Get()) {
        if (Status* line = status.Get()) line->Clear();
        platform::ui::SnapScrollList* list = CubScroll.Get();
        // The old cards are taken out of the list first, so the child count below covers just the
        // new ones. They are hidden at once because destruction takes effect later.
        if (list)
            for (GameObject* card : list->RemoveAllChildren()) {
                card->SetActive(false);
                platform::scene::Destroy(*card);
            }
        const CubList* cubs = CubStore::Cubs();
        const bool hasCubs = cubs && !cubs->Empty();
        // Comes before the cards are made, since their avatars need an active list to be dressed.
        ShowCubList(hasCubs);
        if (!hasCubs) return;
        for (const auto& cub : *cubs) AddCubToScroll(cub);
        // A lone card leaves the list at its current position; two or more send it to screen 1.
        if (list && list->ChildCount() > 1) list->GoToScreen(1);
    }
}

void AccountViewOrig::AddCubToScroll(const std::shared_ptr<Cub>& cub) {
    platform::ui::SnapScrollList* list = CubScroll.Get();
    // Without a list, its content object or a cub, no card is made and the call does nothing.
    if (!list || !cub || !list->Content) return;
    GameObject& card = platform::scene::Instantiate(CubPrefab, list->Content->GetGameObject());
    card.SetName("cub");
    if (auto* shown = card.GetComponent<CubScrollCard>()) {
        shown->SetupCub(cub);
        shown->OnRemoveClick = [this](CubScrollCard& tapped) { HandleRemoveClick(tapped); };
    }
    // The card is registered with the list only after it has been named, filled and given its
    // callback.
    list->AddChild(card);
}

// Reads the user afresh at each switch. Entering edit mode therefore starts from the stored
// values, and cancelling drops what was typed simply by returning to view mode. The status line is
// cleared either way, so a message meant to stay has to be set after this call.
void AccountViewOrig::SetAccountMode(Mode mode) {
    SetShown(accountView.Get(), mode == Mode::View);
    SetShown(accountEdit.Get(), mode == Mode::Edit);
    if (Status* line = status.Get()) line->Clear();
    const auto& user = Auth::User();
    const std::string email = user ? user->email : std::string();
    if (mode == Mode::View) {
        // View mode shows ViewModeTitle here; the user's full name is filled in only in edit mode.
        if (platform::ui::Text* text = familyNameText.Get()) text->SetText(ViewModeTitle);
        if (platform::ui::Text* text = emailText.Get()) text->SetText(email);
        SetShown(verifyBox.Get(), !Auth::IsVerified());
    } else {
        if (OV_InputField* field = emailInput.Get()) field->SetText(email);
        if (OV_InputField* field = familyNameInput.Get())
            field->SetText(user ? user->fullName : std::string());
    }
}

// Takes the busy flag for the caller, who must then either release it or leave the screen.
// Handlers that only test isBusy, such as those for tabs and cancel, do not take it.
bool AccountViewOrig::BeginClick() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void AccountViewOrig::HandleBackClick() {
    if (BeginClick()) ViewManager::OpenViewFade("CubSelectorView");
}

void AccountViewOrig::HandleTabClick(Tab* tab) {
    // A tap on the selected tab is ignored, so it neither plays a sound nor rebuilds the cards.
    if (isBusy || !tab || tab == selectedTab.Get()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    SetSelectedTab(tab);
}

void AccountViewOrig::HandleEditClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    SetAccountMode(Mode::Edit);
}

void AccountViewOrig::HandleCancelClick() {
    if (isBusy) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    SetAccountMode(Mode::View);
}

void AccountViewOrig::HandleVerifyClick() {
    // Busy is tested but not taken: disabling the button is enough to stop a second request, and
    // the rest of the screen stays usable while the e-mail is sent.
    if (isBusy) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // Enabled again at the next opening, whatever the outcome.
    if (platform::ui::Button* button = verifyButton.Get()) button->SetInteractable(false);
    platform::core::Forget(VerifyAsync());
}

platform::core::Task<> AccountViewOrig::VerifyAsync() {
    co_await AccountArea::SendVerifyEmail(status);
}

void AccountViewOrig::HandleSaveClick() {
    if (isBusy) return;
    // Sent exactly as typed: the account service takes an empty name too.
    const std::string name = familyNameInput ? familyNameInput->Text() : std::string();
    // Held until SaveAsync ends, so a second save, a cancel or a tab change cannot come in
    // between.
    isBusy = true;
    PlayConfirmation();
    platform::core::Forget(SaveAsync(name));
}

// The name is a by-value parameter, so it lives in the coroutine frame and the lambda's reference
// to it stays valid during the wait. Success returns to view mode; a failure stays in edit mode
// with the typed text and the error. Both clear busy at the end, while a cancelled wait returns
// before touching any member.
platform::core::Task<> AccountViewOrig::SaveAsync(std::string name) {
    const auto update = platform::core::Attempt([&name] { return Auth::UpdateUser(name); });
    const platform::core::Outcome<> saved = co_await platform::core::OutcomeOf(update);
    if (saved.Canceled()) co_return;
    if (saved.Succeeded()) {
        SetAccountMode(Mode::View);
    } else {
        Log::Error(fmt::format("HandleSaveClick(): {}", saved.FullText()));
        if (Status* line = status.Get()) line->SetError(saved.Message());
    }
    isBusy = false;
}

void AccountViewOrig::HandlePasswordClick() {
    if (!BeginClick()) return;
    if (Status* line = status.Get()) line->Clear();
    if (PasswordModalOrig* modal = passwordModal.Get())
        modal->Open();
    else
        isBusy = false;
}

void AccountViewOrig::HandleLogoutClick() {
    if (!BeginClick()) return;
    if (Status* line = status.Get()) line->Clear();
    if (LogoutModalOrig* modal = logoutModal.Get())
        modal->Open();
    else
        isBusy = false;
}

// A refusal just releases the screen. After a confirmation busy stays set, so no further tap acts
// while the intro view opens; OnViewOpen clears it if the user comes back.
void AccountViewOrig::HandleLogoutModalClose(bool isConfirmed) {
    if (!isConfirmed) {
        isBusy = false;
        return;
    }
    Auth::Logout();
    ViewManager::OpenViewFade2("IntroVideoView");
}

void AccountViewOrig::HandleCubCreatorButton() {
    // Busy is left set on purpose of the switch: the next OnViewOpen releases it.
    if (BeginClick())
        ViewManager::OpenViewFade("CubCreatorView",
                                  std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
}

// Passes the card's cub to the modal and leaves the card in place. The card goes in
// HandleCubRemoved, when the store reports the removal.
void AccountViewOrig::HandleRemoveClick(CubScrollCard& card) {
    if (!BeginClick()) return;
    if (RemoveModalOrig* modal = removeModal.Get())
        modal->Open(card.GetCub());
    else
        isBusy = false;
}

// Typing a new name dismisses the last message, such as the error of a failed save.
void AccountViewOrig::HandleFamilyNameChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear();
}

bool AccountViewOrig::ListsCubs() const {
    // cubsTab is tested by itself because two empty handles would compare equal, which would count
    // as a match when no tab is selected and none is named "Cubs".
    return isOpen && cubsTab && selectedTab.Get() == cubsTab.Get();
}

void AccountViewOrig::ShowCubList(bool hasCubs) {
    SetShown(cubsPlaceholder.Get(), !hasCubs);
    if (platform::ui::SnapScrollList* list = CubScroll.Get()) list->GetGameObject().SetActive(hasCubs);
}

void AccountViewOrig::HandleCubAdded(const std::shared_ptr<Cub>& cub) {
    if (!ListsCubs()) return;
    // Shown before the card is made: an avatar is dressed only on an active object.
    ShowCubList(true);
    AddCubToScroll(cub);
}

void AccountViewOrig::HandleCubRemoved(const std::shared_ptr<Cub>& cub) {
    platform::ui::SnapScrollList* list = CubScroll.Get();
    // With no cards on show there is nothing to update, as the next selection of the tab reads the
    // store again.
    if (!ListsCubs() || !list || !cub) return;
    const std::vector<GameObject*> cards = list->ChildObjects();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto* card = cards[i]->GetComponent<CubScrollCard>();
        const std::shared_ptr<Cub> shown = card ? card->GetCub() : nullptr;
        // A card matches if it holds the same object or an equal id: a card with id 7 goes when
        // another object with id 7 is removed. A card whose cub has no id matches by object alone,
        // so two cubs without ids are not confused.
        if (!shown || (shown != cub && (!shown->CubId || shown->CubId != cub->CubId))) continue;
        // The index comes from the copy of the children taken before the loop. It fits the list
        // because nothing is removed before the first match, and the loop ends right after it.
        if (GameObject* removed = list->RemoveChild(static_cast<int>(i))) {
            removed->SetActive(false);
            platform::scene::Destroy(*removed);
        }
        // Removing the last card brings the placeholder back.
        if (list->ChildCount() == 0) ShowCubList(false);
        return;
    }
}

}  // namespace Ostrevan::Account
