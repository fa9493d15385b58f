#pragma once
// The star ladder's cards, each the component of its template. A tap on a reward or present card runs
// its `OnClick` with the card; the star card's tap runs its `OnClick`.
// - `StarCard`: the star total in "Count" and its own canvas group.
// - `RewardCard`: one earned reward: the picture of its type ("Mask/BadgeImage" ... "Mask/TreeImage") on
//   its type's colour; "Padlock" is never shown.
// - `PresentCard`: one ladder step to come: its count in "Counter/Count" and a present picture in
//   "Image", the scene's pictures taken in turn along the ladder.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/view_args.h"
#include "state/catalogues/reward_meta.h"
#include "state/reward.h"

namespace Ostrevan {

class StarCard : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    Action OnClick;

    void SetCount(int value);
    /// Alpha 1 or 0.
    void SetVisible(bool visible);
    void SetActive(bool active);
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (OnClick) OnClick();
    }

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::Text> count;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
};

class RewardCard : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    std::function<void(RewardCard&)> OnClick;
    Ostrevan::Reward Reward;

    void Init(const Ostrevan::Reward& reward);
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (OnClick) OnClick(*this);
    }

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::Image> bgImage;
    std::array<platform::scene::Handle<platform::ui::Image>, 5> pictures;
    platform::scene::Handle<platform::scene::GameObject> padlock;
};

class PresentCard : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    std::function<void(PresentCard&)> OnClick;
    const RewardMeta* Meta = nullptr;
    /// Set with the scene: the present pictures.
    std::vector<std::string> Sprites;

    void Init(const RewardMeta& meta);
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (OnClick) OnClick(*this);
    }

    /// The present picture of a ladder step: the pictures repeat in turn along the ladder; none without
    /// pictures.
    static std::string PresentSprite(const std::vector<std::string>& sprites, const RewardMeta& meta);

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::Text> count;
};

}  // namespace Ostrevan
