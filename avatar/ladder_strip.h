#pragma once
// Ladder: the star ladder's horizontal strip on a scroll view: a reward card per earned reward under
// "Viewport/Content/Rewards", the star card "Viewport/Content/StarCard" with the star total, and a present
// card per coming step (at most 8) under "Viewport/Content/Presents". `Refresh` rebuilds it for a cub and,
// once the layout has placed the new cards, puts the star card in the middle without leaving a gap on
// either side. While the strip's star card is scrolled out of sight a copy of it shows at that edge
// ("StarCardLeft" or "StarCardRight", outside the strip); a tap on a copy scrolls back to the middle
// (once at a time). Taps on the cards go to `OnRewardSelected` and `OnPresentSelected`.

#include <array>
#include <functional>

#include "avatar/ladder_cards.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/scroll_rect.h"
#include "state/cub.h"

namespace Ostrevan {

class Ladder : public platform::scene::Component {
public:
    static constexpr int MaxPresents = 8;
    static constexpr float ScrollBackSeconds = 0.5f;

    std::function<void(const Reward&)> OnRewardSelected;
    std::function<void(const RewardMeta&)> OnPresentSelected;
    // ---- set with the scene ----
    platform::scene::Prefab RewardCardTemplate;
    platform::scene::Prefab PresentCardTemplate;

    void Refresh(const Cub& cub);
    void RefreshStarCount(const Cub& cub);
    /// The strip position that centres the star card, never leaving a gap on the left nor, while the
    /// strip is wider than the viewport, on the right.
    float CalculateContentTargetX() const;
    /// Tweens the strip to the target in `time` (ease in-out cubic); ignored while one runs.
    void ScrollToMiddle(float time);

    bool IsReady() const { return isReady; }

protected:
    void Awake() override;
    void Update() override;

private:
    platform::core::Task<> PlaceAtEndOfFrame();
    void HandleRewardClick(RewardCard& card);
    void HandlePresentClick(PresentCard& card);
    void SetAllCounts(int value);

    platform::scene::Handle<platform::ui::ScrollRect> scrollRect;
    platform::scene::Handle<platform::scene::GameObject> rewards;
    platform::scene::Handle<platform::scene::GameObject> presents;
    platform::scene::Handle<StarCard> starCard;
    platform::scene::Handle<StarCard> starCardLeft;
    platform::scene::Handle<StarCard> starCardRight;
    /// The "Count" of the strip's star card and of its two copies.
    std::array<platform::scene::Handle<platform::ui::Text>, 3> counts;
    platform::scene::Handle<platform::ui::CanvasGroup> starCardCanvas;
    bool isReady = false;
    bool isAutoScrolling = false;
};

}  // namespace Ostrevan
