#pragma once
// StarButton (the hub's) and CubButton (the globe's and the location HUD's): twin buttons showing the
// selected cub's star total; the cub button also draws the cub ("Mask/CubUI") and follows its look.
// `Refresh()` moves a button to the cub selected now (re-subscribing to its `StarCountChanged`, and for
// the cub button its `OnChanged`, and dressing the avatar in "buildStill") or, on the same cub, only
// shows its total again, so a bonus added without an event shows at the next refresh. A click on the
// button's own button runs `OnClick` when set. `Disable()` hides it at once; `EnableWithPunch()` fades it
// in with a springing scale and a "RevealBoing". `SetCubSelected()` plays the avatar's "buildSelected".
// The twins are one implementation: what differs is the row of `StarButtonRow` for each kind.

#include <cstdint>
#include <memory>

#include "avatar/cub_skeleton.h"
#include "platform/core/subscription.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "shell/view_args.h"
#include "state/cub.h"

namespace Ostrevan {

enum class StarButtonKind { Star, Cub };

/// One twin's column values.
struct StarButtonRow {
    /// The class's name in its log lines.
    const char* className;
    /// The child path of the avatar that shows the followed cub and follows its look; none for a
    /// button without one.
    const char* avatarPath;
};

template <StarButtonKind Kind>
class StarTotalButton : public platform::scene::Component {
public:
    static constexpr float EnableSeconds = 0.5f;
    static constexpr float PunchSeconds = 1.5f;
    static constexpr float PunchScale = 1.5f;

    static const StarButtonRow& Row();

    Action OnClick;

    void Refresh();
    void Disable();
    void EnableWithPunch();
    void HandleStarCountChanged(std::int32_t count, const RewardMeta* rewardMeta);
    /// Dresses the avatar again in the changed cub's look.
    void HandleCubChanged(Cub& cub);
    /// The avatar's chosen-cub animation, once on track 0.
    void SetCubSelected();

    /// The avatar; none on a button without one.
    CubSkeleton* Avatar() { return cubSkeleton.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleClick();
    void ShowCount(std::int32_t value);
    void Unfollow();
    /// Track 0 of the dressed avatar, or none.
    platform::anim::AnimationState* AvatarState();

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::ui::Text> count;
    platform::scene::Handle<CubSkeleton> cubSkeleton;
    std::weak_ptr<Cub> selectedCub;
    platform::core::Subscription starCountChanged;
    platform::core::Subscription cubChanged;
};

using StarButton = StarTotalButton<StarButtonKind::Star>;
using CubButton = StarTotalButton<StarButtonKind::Cub>;

extern template class StarTotalButton<StarButtonKind::Star>;
extern template class StarTotalButton<StarButtonKind::Cub>;

}  // namespace Ostrevan
