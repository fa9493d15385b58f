/*
 * Fills the account home from the sign-in state and the cub store, and turns taps into callbacks
 * for its owner. Awake looks up the scene objects once and wires the buttons; InitPanel then
 * rebuilds what they show and can run again at any time. Clicks pass through BeginClick, which
 * shares one busy flag with InitPanel and the verification task.
 */
#include "account/account_panel.h"

#include <fmt/format.h>

#include <utility>

#include "account/account_area.h"
#include "account/account_form.h"
#include "avatar/cub_card.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;

void AccountPanel::Awake() {
    Panel::Awake();
    if (GameObject* scroll = Find("Scroller")) scroller = scroll->GetComponent<platform::ui::ScrollRect>();
    // The cards live in the scroll view's content; without one they are looked up under the panel.
    const platform::scene::Transform* content = &GetTransform();
    // The paths below are relative to this object, so both the lookups and the three buttons wired
    // on it depend on the choice made here.
    if (platform::ui::ScrollRect* scroll = scroller.Get(); scroll && scroll->Content)
        content = &scroll->Content->GetGameObject().GetTransform();
    verifyCard = ChildObject(*content, "VerifyCard");
    if (GameObject* button = ChildObject(*content, "VerifyCard/VerifyEmailButton"))
        verifyButton = button->GetComponent<platform::ui::Button>();
    treesCard = ChildObject(*content, "TreesCard");
    if (GameObject* text = ChildObject(*content, "TreesCard/TreesProtectedText"))
        treesProtectedText = text->GetComponent<platform::ui::Text>();
    cubList = ChildObject(*content, "CubList");
    cubs = ChildObject(*content, "CubList/Cubs");
    cubsPlaceholder = ChildObject(*content, "CubsPlaceholder");

    WireButton(GetTransform(), "BackButton", this, &AccountPanel::HandleBackClick);
    WireButton(GetTransform(), "SettingsButton", this, &AccountPanel::HandleSettingsClick);
    WireButton(*content, "VerifyCard/VerifyEmailButton", this, &AccountPanel::HandleVerifyClick);
    WireButton(*content, "CubList/Button/AddCubButton", this, &AccountPanel::HandleAddCubClick);
    WireButton(*content, "CubsPlaceholder/CreateCubButton", this, &AccountPanel::HandleAddCubClick);
}

void AccountPanel::InitPanel(bool resetScroller) {
    SetShown(verifyCard.Get(), !Auth::IsVerified());
    const CubList* list = CubStore::Cubs();
    // A missing list counts as an empty one: both show the placeholder and hide the trees card.
    const bool hasCubs = list && !list->Empty();
    SetShown(treesCard.Get(), hasCubs);

    if (GameObject* parent = cubs.Get()) {
        // Counts down so that an index stays valid whatever happens to later children. With 3
        // children i is 2, 1, 0; the test comes before the decrement, so the body never sees a
        // wrapped unsigned value.
        for (std::size_t i = parent->ChildCount(); i-- > 0;) {
            GameObject& card = parent->Child(i);
            // A second rebuild in the same frame still finds the cards that the first one
            // destroyed.
            if (card.IsDestroyed()) continue;
            // Hidden at once: the card stays in the tree until the end of the frame.
            card.SetActive(false);
            platform::scene::Destroy(card);
        }
    }
    // The list is shown before its cards are made: an avatar is dressed only on an active object.
    SetShown(cubList.Get(), hasCubs);
    SetShown(cubsPlaceholder.Get(), !hasCubs);
    if (hasCubs) {
        const std::int32_t trees = CubStore::GetTreesProtectedCount();
        // 1 gives "1 tree protected", while 0 and 2 give "0 trees protected" and "2 trees
        // protected".
        if (platform::ui::Text* text = treesProtectedText.Get())
            text->SetText(fmt::format("{} tree{} protected", trees, trees == 1 ? "" : "s"));
        int number = 1;
        for (const auto& cub : *list) AddCard(cub, number++);
    }
    // Coming back from another panel passes false, so the user keeps their place in the list.
    if (resetScroller)
        if (platform::ui::ScrollRect* scroll = scroller.Get()) scroll->SetVerticalNormalizedPosition(1);
    // The flag starts as true, so no button acts before the first InitPanel has finished.
    isBusy = false;
}

void AccountPanel::AddCard(const std::shared_ptr<Cub>& cub, int number) {
    GameObject* parent = cubs.Get();
    // A null cub makes no card but still uses up its number: with the second of three cubs null,
    // the cards are "Cub1" and "Cub3".
    if (!parent || !cub) return;
    GameObject& card = platform::scene::Instantiate(CubCardPrefab, *parent);
    card.SetName(fmt::format("Cub{}", number));
    if (auto* shown = card.GetComponent<CubCard>()) {
        shown->SetupCub(cub);
        shown->OnClick = [this](const std::shared_ptr<Cub>& tapped) { HandleEditCubClick(tapped); };
    }
}

bool AccountPanel::BeginClick() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void AccountPanel::HandleBackClick() {
    // BeginClick must stand first: it sets busy and plays the sound even when no callback is set,
    // and the callback runs only for an accepted tap.
    if (BeginClick() && OnBack) OnBack();
}

void AccountPanel::HandleSettingsClick() {
    if (BeginClick() && OnSettings) OnSettings();
}

void AccountPanel::HandleAddCubClick() {
    if (BeginClick() && OnCubAdd) OnCubAdd();
}

void AccountPanel::HandleEditCubClick(std::shared_ptr<Cub> cub) {
    if (BeginClick() && OnCubEdit) OnCubEdit(std::move(cub));
}

void AccountPanel::HandleVerifyClick() {
    if (!BeginClick()) return;
    if (platform::ui::Button* button = verifyButton.Get()) button->SetInteractable(false);
    // The handler returns at once while the task runs on. Busy stays set meanwhile, so the panel's
    // other buttons are ignored until SendVerifyEmail ends.
    platform::core::Forget(SendVerifyEmail());
}

platform::core::Task<> AccountPanel::SendVerifyEmail() {
    const auto sending = AccountArea::SendVerifyEmail(status);
    const platform::core::Outcome<> sent = co_await platform::core::OutcomeOf(sending);
    // AccountArea has already reported a failure in the status line, so success and failure both
    // go on to clear busy. A cancelled wait returns before any member is touched.
    if (sent.Canceled()) co_return;
    isBusy = false;
}

}  // namespace Ostrevan::Account
