#pragma once
// CubSelectorView: the start screen of "UIScene" once there are cubs. A horizontal snap-scroll list holds
// one tile per cub of `CubStore.Cubs` and, while there are at most four cubs, an add tile after them; the
// list is rebuilt whenever the account state settles, and follows the cubs added and removed meanwhile
// (signed in). A tile tap selects its cub and opens the globe; the add tile opens the creator for a new
// cub; the grown-ups button leads through the landscape parental gate to "AccountView" on the portrait
// canvas (never while the device is offline). "VerifyLabel" fades in while a signed-in account's e-mail is
// still unverified after a reload.
//
// Every open clears the busy flag; a tile or add-tile tap leaves it set (the screen is being left), a
// refused gate, the account area's close and the end of the notifications prompt clear it. The first open
// of the view object may offer the notifications prompt; "CubSelectorVO" plays 500 ms after an open only
// in a run that has not switched scenes yet.

#include <memory>

#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/snap_scroll_list.h"
#include "shell/guard_modal.h"
#include "shell/view_interfaces.h"
#include "state/enums.h"

namespace Ostrevan {

class Cub;
class CubScrollCub;

class CubSelectorView : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    static constexpr int MaxCubsWithAddTile = 4;
    static constexpr int PromptDelayMs = 700;
    static constexpr int VoiceOverDelayMs = 500;
    static constexpr int GateCloseDelayMs = 200;
    static constexpr float LabelFadeSeconds = 0.2f;

    // ---- set with the scene ----
    platform::scene::Handle<platform::ui::SnapScrollList> CubScroll;
    /// A cub tile: carries a `CubScrollCub`.
    platform::scene::Prefab CubTemplate;
    /// The add tile: its first button opens the creator.
    platform::scene::Prefab AddTemplate;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    bool IsBusy() const { return isBusy; }

    void HandleAuthStatusChanged(AuthStatus status, AuthProvider provider);
    void HandleCubAdded(const std::shared_ptr<Cub>& cub);
    void HandleCubRemoved(const std::shared_ptr<Cub>& cub);
    void HandleCubClick(CubScrollCub& tile);
    void HandleAddClick();
    void HandleGrownUpsClick();

    void RefreshCubScroll();
    void AddCubToScroll(std::shared_ptr<Cub> cub);
    void PlayVO();
    void UnsubscribeEventHandlers();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::core::Task<> Open();
    platform::core::Task<> PlayVOAsync(platform::core::CancellationToken token);
    platform::core::Task<> CubClickAsync(std::shared_ptr<Cub> cub,
                                         platform::scene::Handle<CubScrollCub> tile);
    void HandleMessagingClosed(bool accepted);
    void HandleGate(bool passed, GuardModal::CloseFunction close);
    platform::core::Task<> GatePassedAsync(GuardModal::CloseFunction close);
    platform::core::Task<> GateRefusedAsync(GuardModal::CloseFunction close);
    void HandleAccountClosed();
    /// Starts the verification refresh without waiting for it.
    void RefreshVerificationStatus();
    platform::core::Task<> RefreshVerificationAsync();
    void SetVerifyLabelShown(bool shown);

    platform::scene::Handle<platform::scene::GameObject> verifyLabel;
    platform::scene::Handle<platform::ui::CanvasGroup> verifyGroup;
    platform::core::Subscription cubAdded, cubRemoved;
    platform::core::CancellationTokenSource voiceOver;
    bool isInitialised = false;
    bool isBusy = false;
};

}  // namespace Ostrevan
