#pragma once
// StarButton: the hub's star total, following the selected cub. `Refresh()` moves it to the cub selected
// now (re-subscribing to its `StarCountChanged`) or, on the same cub, only shows its total again, so a
// bonus added without an event shows at the next refresh. A click on its own button runs `OnClick` when
// set. `Disable()` hides it at once; `EnableWithPunch()` fades it in with a springing scale and a boing.

#include <memory>

#include "platform/core/subscription.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "shell/view_args.h"
#include "state/cub.h"

namespace Ostrevan {

class StarButton : public platform::scene::Component {
public:
    static constexpr float EnableSeconds = 0.5f;
    static constexpr float PunchSeconds = 1.5f;
    static constexpr float PunchScale = 1.5f;

    Action OnClick;

    void Refresh();
    void Disable();
    void EnableWithPunch();
    void HandleStarCountChanged(std::int32_t count, const RewardMeta* rewardMeta);

protected:
    void Awake() override;

private:
    void HandleClick();
    void ShowCount(std::int32_t value);

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::ui::Text> count;
    std::weak_ptr<Cub> selectedCub;
    platform::core::Subscription starCountChanged;
};

}  // namespace Ostrevan
