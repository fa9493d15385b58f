/*
 * Keeps the strip, the two modals and the back button working as one screen. Events from the strip
 * and the button pass through `BeginTap`, so `isBusy` holds back a second tap until a modal's
 * close callback or the next opening clears it. Filling the strip runs as a coroutine that can
 * outlast its opening, and `opening` tells it on resuming whether it is still wanted.
 */
#include "avatar/star_ladder_view.h"

#include <fmt/format.h>

#include "avatar/ladder_modals.h"
#include "avatar/location_cutscenes.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

void LadderView::Awake() {
    RegisterInstance(*this);
    ladder = FindChildComponent<Ladder>(GetTransform(), "Ladder");
    if (Ladder* strip = ladder.Get()) {
        strip->OnRewardSelected = [this](const Reward& reward) { HandleRewardSelected(reward); };
        strip->OnPresentSelected = [this](const RewardMeta& meta) { HandlePresentSelected(meta); };
    }
    WireButton(GetTransform(), "BackButton", this, &LadderView::HandleBackClick);
}

void LadderView::OnViewOpen(ViewArgsPtr args) {
    isBusy = false;
    viewArgs = std::dynamic_pointer_cast<const LadderViewArgs>(args);
    if (!viewArgs) Log::Error("LadderView.OnViewOpen() opened without LadderViewArgs");
    // The counter goes up before the call, so the coroutine carries its own number.
    platform::core::Forget(Open(++opening));
}

platform::core::Task<> LadderView::Open(std::uint64_t thisOpening) {
    std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (cub && Auth::Status() == AuthStatus::Authed) {
        // `OutcomeOf` hands back failure or cancellation as a value, so a bad load still reaches
        // the refresh below.
        const auto loaded = co_await platform::core::OutcomeOf(cub->Rewards.IsLoadedTask());
        if (!loaded.Succeeded())
            Log::Error(
                fmt::format("LadderView.OnViewOpen() rewards not loaded ({}): showing the list as it is",
                            loaded.Canceled() ? "cancelled" : "failed"));
        // Opening 1 waits, back raises the counter to 2, and the resumed coroutine sees 1 against
        // 2 and leaves the strip alone.
        if (thisOpening != opening) co_return;
        // The selection may have changed during the wait, so it is read again.
        cub = CubStore::SelectedCub();
    }
    if (!cub) {
        Log::Error("LadderView.OnViewOpen() no selected cub");
        co_return;
    }
    if (Ladder* strip = ladder.Get()) strip->Refresh(*cub);
    LocationCutscenes::OnCutsceneOpened();
}

bool LadderView::BeginTap() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void LadderView::HandleBackClick() {
    // Checked before `BeginTap`: a tap taken here with no action to run would leave the screen
    // busy.
    if (!viewArgs || !viewArgs->OnBackClick) {
        Log::Error("LadderView.HandleBackClick() no back action");
        return;
    }
    if (!BeginTap()) return;
    ++opening;
    viewArgs->OnBackClick();
}

void LadderView::HandleRewardSelected(const Reward& reward) {
    if (!BeginTap()) return;
    if (RewardModal* modal = RewardModal::Instance()) {
        modal->Open(reward, [this](bool) { isBusy = false; });
    } else {
        Log::Error("LadderView.HandleRewardSelected() no RewardModal");
        isBusy = false;
    }
}

void LadderView::HandlePresentSelected(const RewardMeta& meta) {
    if (!BeginTap()) return;
    if (PresentModal* modal = PresentModal::Instance()) {
        modal->Open(meta, [this] {
            // The cub is looked up at closing time, and busy is cleared even when strip or cub is
            // gone.
            if (Ladder* strip = ladder.Get())
                if (const std::shared_ptr<Cub> cub = CubStore::SelectedCub()) strip->RefreshStarCount(*cub);
            isBusy = false;
        });
    } else {
        Log::Error("LadderView.HandlePresentSelected() no PresentModal");
        isBusy = false;
    }
}

}  // namespace Ostrevan
