#pragma once
// RewardView ("RewardView"): the full-screen reveal of one earned reward (its picture on the type's
// colour behind rays, title, star count and two reward sounds); a star bundle also adds its bonus stars
// to the selected cub and counts them up. After the reveal, without `IncludeCards` the view runs its
// opener's callback 1000 ms later; with it, an environment card (the cub walking or swimming through the
// current location; its location button runs the callback) and a copy of the reward card (its button
// opens where the reward now lives) rise into view. In a location scene the host and creatures fall
// silent while the view is shown.
//
// Each opening needs `RewardViewArgs` with a reward or a badge id (shown as a badge earned at 0); an
// opening with neither logs and runs its callback at once, and one without arguments logs and returns to
// the previous view. A new opening cancels a reveal still running; closing the view does not, and
// removing it cancels both the reveal and the closing reward sound. A cancelled reveal runs no callback.

#include <memory>
#include <optional>

#include "avatar/cub_skeleton.h"
#include "avatar/reward_content.h"
#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "shell/view_interfaces.h"
#include "state/reward.h"

namespace Ostrevan {

class RewardView : public platform::scene::Component,
                   public platform::scene::SingleInstance<RewardView>,
                   public IViewOpen,
                   public IViewClose {
public:
    static constexpr float BackgroundAlpha = 220.f / 255.f;
    static constexpr int OtherRewardMs = 500;
    static constexpr int CallbackMs = 1000;
    static constexpr int CardsFadeMs = 500;
    static constexpr int MusicSwitchMs = 200;

    /// Set with the scene: whether the two cards follow the reveal.
    bool IncludeCards = false;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    void HandleLocationClick();
    void HandleRewardClick();
    void HandleSignupClick();

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void FillContent();
    void SetupEnvironmentCard();
    platform::core::Task<> PlayReveal(Reward shown, platform::core::CancellationToken token);
    void StartCardEntrance();
    void HandleRewardCardRisen();
    platform::core::Task<> PlayClosingSound(Reward shown, platform::core::CancellationToken token);
    /// Stops `stop`, then loops `loop` 200 ms later; nobody awaits or cancels it.
    static platform::core::Task<> SwitchMusic(std::string stop, std::string loop);

    platform::scene::Handle<platform::ui::Image> bgImage;
    platform::scene::Handle<RewardContent> rewardContent;
    platform::scene::Handle<platform::ui::CanvasGroup> rewardCanvas;
    platform::scene::Handle<platform::scene::GameObject> contentTarget;
    platform::scene::Handle<platform::scene::GameObject> cards;
    platform::scene::Handle<platform::ui::CanvasGroup> cardsCanvas;
    platform::scene::Handle<platform::scene::GameObject> environmentCard;
    platform::scene::Handle<platform::scene::GameObject> rewardCard;
    platform::scene::Handle<CubSkeleton> cub;
    platform::scene::Handle<platform::scene::GameObject> scene;
    float sceneImageWidth = 0;

    bool isBusy = false;
    Reward reward;
    Action callback;
    platform::core::CancellationTokenSource playTask;
    platform::core::CancellationTokenSource audioTask;
};

}  // namespace Ostrevan
