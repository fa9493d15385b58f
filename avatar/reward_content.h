#pragma once
// RewardContent: the reward card content of the reward view (and of the ladder's reward modal): the
// reward's picture over rotating rays, its title, the star count it was earned at, and a sign-up button
// offered with a tree while signed out. `Init` fills it for a reward and colours the given background by
// the reward's type; `PlayAnimationAsync` reveals it with the first clip of a reward sound entry drawn in
// `Init` (skipped when the scene has no entry for the type); `PlayStarsAnimationAsync` counts a star
// bundle up. Every wait of both ends early on cancellation, which ends them as cancelled.
//
// Children found when it is set up: "Rays" (`ShaderRays`), "Image" with "BadgeImage", "CardImage",
// "OutfitImage", "StarsImage" and "TreeImage", "Title", "Footer" (a canvas group), "Footer/Counter" with
// its text "Count", and the button "Footer/SignupButton".

#include <array>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/shader_rays.h"
#include "shell/view_args.h"
#include "state/color.h"
#include "state/reward.h"

namespace Ostrevan {

class RewardContent : public platform::scene::Component {
public:
    static constexpr int RevealDelayMs = 300;
    static constexpr int RaysMs = 1500;
    static constexpr int AfterSoundMs = 500;
    static constexpr int StarsHoldMs = 1500;

    /// The reward sound entry drawn for the reward shown; both of its clips are played from it.
    int soundArrayPosition = 0;
    /// Run by a click on "Footer/SignupButton".
    Action OnSignupClick;

    /// The background colour of a reward type.
    static Color32 BackgroundOf(RewardType type);
    /// Where an outfit's picture is anchored, by the outfit's cut.
    static platform::scene::Vector2 OutfitAnchor(OutfitId outfitId);

    void Init(const Reward& reward, platform::ui::Image* bgImage);
    platform::core::Task<> PlayAnimationAsync(Reward reward, platform::core::CancellationToken token);
    platform::core::Task<> PlayStarsAnimationAsync(int newCount, platform::core::CancellationToken token);
    void HandleSignupClick();

    /// The holder of the five pictures, in the order both holders list them.
    platform::scene::GameObject* ImageHolder() const { return image.Get(); }

protected:
    void Awake() override;

private:
    platform::scene::Handle<ShaderRays> rays;
    platform::scene::Handle<platform::scene::GameObject> image;
    std::array<platform::scene::Handle<platform::ui::Image>, 5> pictures;
    platform::scene::Handle<platform::ui::Text> title;
    platform::scene::Handle<platform::ui::CanvasGroup> footer;
    platform::scene::Handle<platform::scene::GameObject> counter;
    platform::scene::Handle<platform::ui::Text> count;
    platform::scene::Handle<platform::scene::GameObject> signupButton;
    /// The number of reward sound entries for the reward shown.
    int soundCount = 0;
};

}  // namespace Ostrevan
