#pragma once
// The star ladder's two modals, one of each per scene that holds the ladder (a second logs "Multiple
// instances detected" and takes the place). Both follow the shared modal lifecycle, opened through
// `Open` on their instance without setting busy (the ladder's tap already has), with nothing after the
// pop-in; a tap on the backdrop (the modal itself) or "Container/CloseButton" closes them.
// - `RewardModal` shows an earned reward with the reward view's content ("Container/Mask/RewardContent")
//   on the type's colour; its callback gets whether the content's sign-up button closed it.
// - `PresentModal` shows a coming ladder step: a present picture ("Container/Image"), "Collect {0} stars
//   to unlock!" ("Container/Label") and the count ("Container/Counter/Count"). In the Development
//   environment a tap on the picture raises the selected cub's stars to one below the step.

#include <functional>
#include <string>
#include <vector>

#include "avatar/reward_content.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/modal_lifecycle.h"
#include "shell/view_args.h"
#include "state/catalogues/reward_meta.h"
#include "state/reward.h"

namespace Ostrevan {

class RewardModal : public platform::scene::Component,
                    public platform::scene::SingleInstance<RewardModal>,
                    public platform::ui::IPointerClickHandler {
public:
    void Open(const Reward& reward, std::function<void(bool)> callback);
    static void OpenModal(const Reward& reward, std::function<void(bool)> callback);
    void InitModal(const Reward& reward);
    void StartModal() {}

    void HandleCloseClick() { CloseWith(false); }
    void HandleSignupClick() { CloseWith(true); }
    void OnPointerClick(platform::ui::PointerEventData&) override { HandleCloseClick(); }
    bool IsBusy() const { return lifecycle.IsBusy(); }

protected:
    void Awake() override;

private:
    void CloseWith(bool signup);

    ModalLifecycle lifecycle{*this};
    platform::scene::Handle<platform::ui::Image> bgImage;
    platform::scene::Handle<RewardContent> rewardContent;
    std::function<void(bool)> callback;
};

class PresentModal : public platform::scene::Component,
                     public platform::scene::SingleInstance<PresentModal>,
                     public platform::ui::IPointerClickHandler {
public:
    /// Set with the scene: the present pictures, in the ladder's cycle.
    std::vector<std::string> Sprites;

    void Open(const RewardMeta& meta, Action callback);
    static void OpenModal(const RewardMeta& meta, Action callback);
    void InitModal(const RewardMeta& meta);
    void StartModal() {}

    void HandleCloseClick();
    /// The testing shortcut of the Development environment; does nothing elsewhere.
    void HandleImageClick();
    void OnPointerClick(platform::ui::PointerEventData&) override { HandleCloseClick(); }
    bool IsBusy() const { return lifecycle.IsBusy(); }

protected:
    void Awake() override;

private:
    ModalLifecycle lifecycle{*this};
    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::Button> imageButton;
    platform::scene::Handle<platform::ui::Text> label;
    platform::scene::Handle<platform::ui::Text> count;
    Action callback;
    const RewardMeta* rewardMeta = nullptr;
};

}  // namespace Ostrevan
