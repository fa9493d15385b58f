/*
 * Builds the star ladder's strip for a cub and keeps the star total in view while the strip is
 * scrolled. `Refresh` replaces the cards, writes the counts and starts `PlaceAtEndOfFrame`, which
 * moves the content to the position from `CalculateContentTargetX`; `ScrollToMiddle` tweens to the
 * same target. `Update` compares positions to choose between the strip's star card and the copies
 * at the edges. It does nothing until `isReady` is set by the first `Refresh`, while
 * `isAutoScrolling` keeps a second tween from starting.
 */
#include "avatar/ladder_strip.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/find_child.h"

namespace Ostrevan {

using platform::scene::GameObject;
using platform::scene::Transform;
using platform::ui::RectTransform;

void Ladder::Awake() {
    const Transform& root = GetTransform();
    scrollRect = GetComponent<platform::ui::ScrollRect>();
    rewards = FindChild(root, "Viewport/Content/Rewards");
    presents = FindChild(root, "Viewport/Content/Presents");
    starCard = FindChildComponent<StarCard>(root, "Viewport/Content/StarCard");
    starCardLeft = FindChildComponent<StarCard>(root, "StarCardLeft");
    starCardRight = FindChildComponent<StarCard>(root, "StarCardRight");
    // The copies are hidden from the start and may never be set up themselves: the ladder writes the
    // counts and the alpha.
    const char* countPaths[] = {"Viewport/Content/StarCard/Count", "StarCardLeft/Count",
                                "StarCardRight/Count"};
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = FindChildComponent<platform::ui::Text>(root, countPaths[i]);
    if (GameObject* card = FindChild(root, "Viewport/Content/StarCard"))
        starCardCanvas = &card->GetOrAddComponent<platform::ui::CanvasGroup>();
    for (StarCard* copy : {starCardLeft.Get(), starCardRight.Get()}) {
        if (!copy) continue;
        copy->OnClick = [this] { ScrollToMiddle(ScrollBackSeconds); };
        copy->GetGameObject().SetActive(false);
    }
}

void Ladder::Refresh(const Cub& cub) {
    isReady = false;
    for (GameObject* holder : {rewards.Get(), presents.Get()}) {
        if (!holder) continue;
        const Transform& cards = holder->GetTransform();
        // Counting upwards reaches each card only while `Destroy` leaves the child list unchanged
        // during the loop; if a child were taken out at once, the next one would move into its
        // index and be skipped.
        for (std::size_t i = 0; i < cards.ChildCount(); ++i)
            platform::scene::Destroy(cards.GetChild(i).GetGameObject());
    }
    if (GameObject* holder = rewards.Get()) {
        for (const RewardList::Item& reward : cub.Rewards) {
            auto& card = platform::scene::Instantiate<RewardCard>(RewardCardTemplate, holder);
            card.GetGameObject().SetName(fmt::format("Reward{}", reward->Count));
            card.Init(*reward);
            card.OnClick = [this](RewardCard& tapped) { HandleRewardClick(tapped); };
        }
    }
    if (GameObject* holder = presents.Get()) {
        // Takes the larger of the two so that rewards already earned count even when the star
        // total is lower: 12 stars with a `StarCountMax` of 20 start the search for coming steps
        // at 20.
        const std::int32_t reached = std::max(cub.StarCount, cub.Rewards.StarCountMax());
        for (const RewardMeta* meta : RewardMeta::FindSubset(reached, MaxPresents)) {
            auto& card = platform::scene::Instantiate<PresentCard>(PresentCardTemplate, holder);
            card.GetGameObject().SetName(fmt::format("Present{}", meta->Count));
            card.Init(*meta);
            card.OnClick = [this](PresentCard& tapped) { HandlePresentClick(tapped); };
        }
    }
    SetAllCounts(cub.StarCount);
    // A provisional position, replaced by `PlaceAtEndOfFrame`.
    if (platform::ui::ScrollRect* scroll = scrollRect.Get()) scroll->SetHorizontalNormalizedPosition(0);
    isReady = true;
    // Not awaited: `Refresh` returns, with `isReady` already true, before the strip has been moved
    // to its final place.
    platform::core::Forget(PlaceAtEndOfFrame());
}

platform::core::Task<> Ladder::PlaceAtEndOfFrame() {
    // The target depends on the content's width and the star card's position, which are right only
    // once the new cards have been laid out. The handles are read after the wait, so an object
    // destroyed meanwhile is noticed.
    co_await platform::scene::WaitForEndOfFrame();
    platform::ui::ScrollRect* scroll = scrollRect.Get();
    if (RectTransform* content = scroll ? scroll->Content.Get() : nullptr)
        content->SetLocalPosition({CalculateContentTargetX(), 0, 0});
}

// Updates the numbers only. A step reached by the new total stays a present card until the next
// `Refresh`.
void Ladder::RefreshStarCount(const Cub& cub) {
    SetAllCounts(cub.StarCount);
}

void Ladder::SetAllCounts(int value) {
    for (const platform::scene::Handle<platform::ui::Text>& count : counts)
        if (platform::ui::Text* text = count.Get()) text->SetText(fmt::format("{}", value));
}

float Ladder::CalculateContentTargetX() const {
    platform::ui::ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->Content.Get() : nullptr;
    if (!content || !starCard) return 0;
    const RectTransform* viewport = scroll->Viewport.Get();
    const float viewportWidth = viewport ? viewport->Width() : RectTransform::Of(GetGameObject()).Width();
    // The content position that puts the star card at half the viewport's width. Take a viewport
    // of 1000 and a strip of 3000, so that `rightEnd` is -2000. A star card at 1200 gives -700,
    // which is used as it is; one at 200 gives 300, cut to 0 to avoid a gap on the left; one at
    // 2900 gives -2400, raised to -2000 to avoid a gap on the right.
    const float middle = viewportWidth / 2 - starCard->GetTransform().LocalPosition().x;
    const float rightEnd = viewportWidth - content->Width();
    if (middle < rightEnd) return rightEnd;
    return std::min(middle, 0.f);
}

void Ladder::ScrollToMiddle(float time) {
    if (isAutoScrolling) return;
    platform::ui::ScrollRect* scroll = scrollRect.Get();
    RectTransform* content = scroll ? scroll->Content.Get() : nullptr;
    if (!content) return;
    // Set only once the content is known to exist, because the flag is cleared by the tween's
    // completion; set before the return above, it would block every later scroll.
    isAutoScrolling = true;
    platform::tween::Tween::MoveLocalX(content->GetGameObject(), CalculateContentTargetX(), time)
        .SetEase(platform::tween::Ease::InOutCubic)
        .SetOnComplete([this] { isAutoScrolling = false; });
}

void Ladder::Update() {
    if (!isReady || !starCard || !starCardLeft || !starCardRight) return;
    // World positions are compared because the star card moves with the strip while the copies sit
    // outside it. The copies mark the edges even while inactive: with them at 100 and 900, a star
    // card at 50 shows the left copy, and one at exactly 100 shows neither.
    const float inStrip = starCard->GetTransform().Position().x;
    const bool left = inStrip < starCardLeft->GetTransform().Position().x;
    const bool right = inStrip > starCardRight->GetTransform().Position().x;
    starCardLeft->GetGameObject().SetActive(left);
    starCardRight->GetGameObject().SetActive(right);
    // The strip's own card is made transparent instead of inactive, so it keeps its place among
    // the cards and its position can still be compared in the next frame.
    if (platform::ui::CanvasGroup* canvas = starCardCanvas.Get()) canvas->SetAlpha(left || right ? 0 : 1);
}

void Ladder::HandleRewardClick(RewardCard& card) {
    if (OnRewardSelected) OnRewardSelected(card.Reward);
}

void Ladder::HandlePresentClick(PresentCard& card) {
    // `Meta` is null on a card that has not been through `Init`; such a tap is dropped.
    if (OnPresentSelected && card.Meta) OnPresentSelected(*card.Meta);
}

}  // namespace Ostrevan
