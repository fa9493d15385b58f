/*
 * Runs the screen where a player picks a cub: it fills a scrolling list with tiles, reacts to taps
 * and leads to the globe, the creator or, through a parental gate, the account area. Opening the
 * view subscribes to the account status, and that handler decides when the list is rebuilt and
 * when single additions and removals are followed. Taps and prompts share one busy flag, which is
 * set before any asynchronous work starts so that a second tap falls through. Callbacks handed to
 * modals, tiles and the portrait canvas hold a handle to the view and do nothing once it is gone.
 */
#include "avatar/cub_selector_view.h"

#include <fmt/format.h>

#include "avatar/cub_tiles.h"
#include "backend/auth.h"
#include "backend/messaging.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/messaging_modal.h"
#include "shell/portrait_canvas.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Handle;

namespace {

// May be null, so each caller tests the result and carries on silently without sound.
AudioManager* Audio() {
    return AudioManager::Instance();
}

}  // namespace

void CubSelectorView::Awake() {
    WireButton(GetTransform(), "GrownUpsButton", this, &CubSelectorView::HandleGrownUpsClick);
    if (platform::scene::Transform* label = GetTransform().Find("VerifyLabel")) {
        verifyLabel = &label->GetGameObject();
        // The group is what the fade animates, so one is added if the scene's label lacks it.
        // Without a label both handles stay empty, and the later uses check for that.
        verifyGroup = &label->GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    } else {
        Log::Error("CubSelectorView: no 'VerifyLabel'");
    }
    if (!CubScroll) Log::Error("CubSelectorView: no CubScroll");
}

void CubSelectorView::OnViewOpen(ViewArgsPtr) {
    platform::core::Forget(Open());
}

Task<> CubSelectorView::Open() {
    // Tile and add-tile taps leave the flag set when they navigate away, so without this reset a
    // reopened screen would ignore every tap.
    isBusy = false;
    SetVerifyLabelShown(false);
    // Subscribing reports the current state at once, which builds the list.
    Auth::StatusChanged().Remove(this, &CubSelectorView::HandleAuthStatusChanged);
    // The handler is taken off first so that opening again without a close in between doesn't
    // register it twice.
    Auth::StatusChanged().Add(this, &CubSelectorView::HandleAuthStatusChanged);
    if (AudioManager* audio = Audio()) {
        audio->StopSound("MusicIntro");
        audio->PlaySoundLoop("MusicUI");
    }
    // Later opens of the same view object stop here: list, label and music are renewed, but
    // neither the prompt nor the voice-over is started again.
    if (isInitialised) co_return;
    isInitialised = true;
    if (!Messaging::IsModalRequired()) {
        PlayVO();
        co_return;
    }
    // Taps are blocked through the 700 ms delay and until the prompt is answered;
    // HandleMessagingClosed releases them.
    isBusy = true;
    co_await platform::core::Delay(PromptDelayMs);
    MessagingModal::OpenModal([self = Handle<CubSelectorView>(this)](bool accepted) {
        if (self) self->HandleMessagingClosed(accepted);
    });
}

void CubSelectorView::HandleMessagingClosed(bool accepted) {
    // Recorded for either answer, while messaging is enabled only on acceptance. The voice-over
    // was held back until now so that it doesn't start under the prompt.
    Messaging::OnModalShown();
    if (accepted) Messaging::SetEnabled();
    PlayVO();
    isBusy = false;
}

void CubSelectorView::OnViewClose() {
    // Cancelling covers a line still waiting out its delay; the StopSound below covers one already
    // playing.
    voiceOver.Cancel();
    if (AudioManager* audio = Audio()) audio->StopSound("CubSelectorVO");
    UnsubscribeEventHandlers();
}

void CubSelectorView::OnDestroy() {
    voiceOver.Cancel();
    UnsubscribeEventHandlers();
}

void CubSelectorView::UnsubscribeEventHandlers() {
    Auth::StatusChanged().Remove(this, &CubSelectorView::HandleAuthStatusChanged);
    cubAdded.Reset();
    cubRemoved.Reset();
}

void CubSelectorView::PlayVO() {
    // A previous scene means the player has come back from elsewhere, so the line is skipped.
    if (ViewManager::PreviousSceneName()) return;
    voiceOver.Cancel();
    // A cancelled source stays cancelled, so each start needs a fresh one.
    voiceOver = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayVOAsync(voiceOver.Token()));
}

Task<> CubSelectorView::PlayVOAsync(platform::core::CancellationToken token) {
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(VoiceOverDelayMs, token));
    // Cancellation arrives here as an outcome, not an exception, and ends the wait without a
    // sound.
    if (!waited.Succeeded()) co_return;
    if (AudioManager* audio = Audio()) audio->PlaySound("CubSelectorVO");
}

void CubSelectorView::HandleAuthStatusChanged(AuthStatus status, AuthProvider) {
    switch (status) {
        case AuthStatus::Pending:
            // While the status is unsettled the tiles stay as they are, but store changes are no
            // longer followed; the next settled status rebuilds the list.
            cubAdded.Reset();
            cubRemoved.Reset();
            break;
        case AuthStatus::Authed:
            cubAdded = CubStore::OnCubAdded().Subscribe(this, &CubSelectorView::HandleCubAdded);
            cubRemoved = CubStore::OnCubRemoved().Subscribe(this, &CubSelectorView::HandleCubRemoved);
            // Not awaited, so the list is built at once and the label may appear later.
            if (!Auth::IsVerified()) RefreshVerificationStatus();
            RefreshCubScroll();
            break;
        case AuthStatus::UnAuthed:
            RefreshCubScroll();
            break;
    }
}

void CubSelectorView::RefreshCubScroll() {
    platform::ui::SnapScrollList* scroll = CubScroll.Get();
    if (!scroll) return;
    for (GameObject* child : scroll->RemoveAllChildren()) platform::scene::Destroy(*child);
    const CubList* cubs = CubStore::Cubs();
    int count = 0;
    // A null list counts as no cubs, which leaves just the add tile.
    if (cubs)
        for (const std::shared_ptr<Cub>& cub : *cubs) {
            AddCubToScroll(cub);
            ++count;
        }
    // Counts cubs, not tiles: four cubs give five children including the add tile, five cubs give
    // five children and no add tile.
    if (count <= MaxCubsWithAddTile) {
        GameObject& add = platform::scene::Instantiate(AddTemplate, &GetGameObject());
        add.SetName("add");
        if (auto* button = add.GetComponentInChildren<platform::ui::Button>(true))
            button->OnClick().AddListener(this, &CubSelectorView::HandleAddClick);
        else
            Log::Error("CubSelectorView: the add tile has no button");
        scroll->AddChild(add);
    }
    // Screens count from zero, so this rests on the second child: with one cub that is the add
    // tile, with two it is the second cub. A lone add tile stays at screen 0.
    if (scroll->ChildCount() >= 2) scroll->GoToScreen(1);
}

void CubSelectorView::AddCubToScroll(std::shared_ptr<Cub> cub) {
    platform::ui::SnapScrollList* scroll = CubScroll.Get();
    if (!scroll) return;
    GameObject& made = platform::scene::Instantiate(CubTemplate, &GetGameObject());
    made.SetName("cub");
    auto* tile = made.GetComponent<CubScrollCub>();
    if (!tile) {
        Log::Error("CubSelectorView: the cub tile has no CubScrollCub");
        platform::scene::Destroy(made);
        return;
    }
    tile->SetupCub(std::move(cub));
    tile->OnClick = [self = Handle<CubSelectorView>(this)](CubScrollCub& clicked) {
        if (self) self->HandleCubClick(clicked);
    };
    scroll->AddChild(made);
}

// Appends at the end, so the new tile lands behind an existing add tile. The limit isn't checked
// again until the next rebuild: four cubs plus one added show as four tiles, the add tile, then
// the fifth cub.
void CubSelectorView::HandleCubAdded(const std::shared_ptr<Cub>& cub) {
    AddCubToScroll(cub);
}

void CubSelectorView::HandleCubRemoved(const std::shared_ptr<Cub>& cub) {
    platform::ui::SnapScrollList* scroll = CubScroll.Get();
    if (!scroll) return;
    const std::vector<GameObject*> children = scroll->ChildObjects();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto* tile = children[i]->GetComponent<CubScrollCub>();
        // Cubs are matched by object identity, not by name, so two cubs with the same name can't
        // be confused. The add tile is passed over here.
        if (!tile || tile->GetCub() != cub) continue;
        if (GameObject* removed = scroll->RemoveChild(static_cast<int>(i)))
            platform::scene::Destroy(*removed);
        // Returning straight after the removal matters, because the copied child list no longer
        // matches the scroll's indices.
        return;
    }
}

void CubSelectorView::HandleCubClick(CubScrollCub& tile) {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = Audio()) audio->PlayConfirmationSound();
    // The cub is passed by shared pointer and the tile by handle, because a rebuild can destroy
    // the tile while the smile plays.
    platform::core::Forget(CubClickAsync(tile.GetCub(), Handle<CubScrollCub>(&tile)));
}

Task<> CubSelectorView::CubClickAsync(std::shared_ptr<Cub> cub, Handle<CubScrollCub> tile) {
    if (tile) {
        Task<> smile = tile->PlaySmile();
        co_await smile;
    }
    // Selection follows the smile and comes before the view change, so the globe opens with the
    // cub already chosen. A vanished tile skips only the smile. The busy flag stays set until the
    // next open.
    CubStore::SetSelectedCub(std::move(cub));
    ViewManager::OpenViewFade("LocationSelectorView", std::make_shared<LocationSelectorViewArgs>(
                                                          LocationSelectorVO::PickAnEnvironment));
}

void CubSelectorView::HandleAddClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = Audio()) audio->PlayConfirmationSound();
    ViewManager::OpenViewFade("CubCreatorView",
                              std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
}

void CubSelectorView::HandleGrownUpsClick() {
    // Offline comes first: the account area needs the network, and a tap then changes nothing.
    if (platform::device::Device::Current().Info.Reachability ==
        platform::device::NetworkReachability::NotReachable) {
        Log::Error("Unable to Login - device is offline!");
        return;
    }
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = Audio()) {
        audio->PlayConfirmationSound();
        audio->StopSound("CubSelectorVO");
    }
    GuardModal::OpenModal(
        [self = Handle<CubSelectorView>(this)](bool passed, GuardModal::CloseFunction close) {
            if (self) self->HandleGate(passed, std::move(close));
        });
}

void CubSelectorView::HandleGate(bool passed, GuardModal::CloseFunction close) {
    // Either path must call the close function, since the gate stays up until then.
    platform::core::Forget(passed ? GatePassedAsync(std::move(close)) : GateRefusedAsync(std::move(close)));
}

Task<> CubSelectorView::GatePassedAsync(GuardModal::CloseFunction close) {
    PortraitCanvas::OpenCanvas("AccountView", nullptr, [self = Handle<CubSelectorView>(this)] {
        if (self) self->HandleAccountClosed();
    });
    // The account area is requested first and the gate closed 200 ms later, so the gate still
    // covers the screen while the area opens.
    co_await platform::core::Delay(GateCloseDelayMs);
    Task<> closing = close();
    co_await closing;
    SetVerifyLabelShown(false);
}

Task<> CubSelectorView::GateRefusedAsync(GuardModal::CloseFunction close) {
    Task<> closing = close();
    co_await closing;
    // Freed only after the gate has finished closing. On the passed path the flag stays set until
    // the account area closes.
    isBusy = false;
}

void CubSelectorView::HandleAccountClosed() {
    isBusy = false;
    // The player may have signed in, signed out or verified in the account area, so the state is
    // read afresh.
    if (Auth::Status() == AuthStatus::Authed && !Auth::IsVerified()) RefreshVerificationStatus();
}

void CubSelectorView::RefreshVerificationStatus() {
    platform::core::Forget(RefreshVerificationAsync());
}

Task<> CubSelectorView::RefreshVerificationAsync() {
    const auto reloaded =
        co_await platform::core::OutcomeOf(platform::core::Attempt([] { return Auth::ReloadUser(); }));
    if (reloaded.Canceled()) co_return;
    if (reloaded.Failed()) {
        Log::Error("CubSelectorView.RefreshVerificationStatus(): " + reloaded.FullText());
        co_return;
    }
    // Checked again after the reload, which can bring in a verification completed elsewhere since
    // the last one.
    if (Auth::IsVerified()) co_return;
    SetVerifyLabelShown(true);
    if (platform::ui::CanvasGroup* group = verifyGroup.Get()) {
        // Starts from transparent, so a label shown earlier fades in again: over 0.2 s, alpha is
        // about 0.5 after 100 ms.
        group->SetAlpha(0);
        platform::tween::Tween::AlphaCanvas(*group, 1, LabelFadeSeconds);
    }
}

void CubSelectorView::SetVerifyLabelShown(bool shown) {
    if (GameObject* label = verifyLabel.Get()) label->SetActive(shown);
}

}  // namespace Ostrevan
