/*
 * Keeps a star total on screen in step with one followed cub. `Refresh` takes the cub from the
 * store and swaps the subscriptions, after which the cub's own events update the label and the
 * avatar. The row chosen by the template's kind decides whether an avatar exists; without a path
 * `cubSkeleton` stays empty. `Awake` has to run first because it fills the handles, and each use
 * tests its handle, so an absent child only leaves that part undrawn.
 */
#include "avatar/star_button.h"

#include <fmt/format.h>

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

namespace {

/// The twins' differences, one row each.
constexpr StarButtonRow starRow{"StarButton", nullptr};
constexpr StarButtonRow cubRow{"CubButton", "Mask/CubUI"};

}  // namespace

template <StarButtonKind Kind>
const StarButtonRow& StarTotalButton<Kind>::Row() {
    return Kind == StarButtonKind::Cub ? cubRow : starRow;
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::Awake() {
    platform::scene::GameObject& object = GetGameObject();
    canvasGroup = &object.GetOrAddComponent<platform::ui::CanvasGroup>();
    count = FindChildComponent<platform::ui::Text>(GetTransform(), "Count");
    if (const char* avatar = Row().avatarPath) {
        cubSkeleton = FindChildComponent<CubSkeleton>(GetTransform(), avatar);
        if (!cubSkeleton.Get())
            Log::Error(fmt::format("{}.Awake() no avatar at {}", Row().className, avatar));
    }
    if (auto* button = object.GetComponent<platform::ui::Button>())
        button->OnClick().AddListener(this, &StarTotalButton::HandleClick);
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::OnDestroy() {
    // The cub can outlive the button, so its events must stop calling into this object.
    Unfollow();
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::HandleClick() {
    if (OnClick) OnClick();
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::Refresh() {
    const std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    // Two null pointers compare equal, so without the first test having no selection would count
    // as the same cub once the followed one is gone.
    if (selected && selected == selectedCub.lock()) {
        ShowCount(selected->StarCount);
        return;
    }
    Unfollow();
    selectedCub = selected;
    // With no cub selected only the following ends; the label keeps the last total.
    if (!selected) return;
    if (Row().avatarPath) {
        // Dressing comes before the animation, since an avatar that is not dressed yet may have no
        // animation state to play on.
        if (CubSkeleton* avatar = cubSkeleton.Get()) avatar->SetupCub(*selected);
        if (platform::anim::AnimationState* state = AvatarState())
            state->SetAnimation(0, "buildStill", false);
    }
    ShowCount(selected->StarCount);
    starCountChanged = selected->StarCountChanged().Subscribe(this, &StarTotalButton::HandleStarCountChanged);
    // Without an avatar there is no look to follow, so the star button listens for the total
    // alone.
    if (Row().avatarPath)
        cubChanged = selected->OnChanged().Subscribe(this, &StarTotalButton::HandleCubChanged);
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::Unfollow() {
    starCountChanged.Reset();
    cubChanged.Reset();
    selectedCub.reset();
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::HandleStarCountChanged(std::int32_t total, const RewardMeta*) {
    ShowCount(total);
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::HandleCubChanged(Cub& cub) {
    if (CubSkeleton* avatar = cubSkeleton.Get()) avatar->SetupCub(cub);
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::SetCubSelected() {
    if (platform::anim::AnimationState* state = AvatarState())
        state->SetAnimation(0, "buildSelected", false);
    else
        Log::Warning(fmt::format("{}.SetCubSelected() no dressed avatar", Row().className));
}

template <StarButtonKind Kind>
platform::anim::AnimationState* StarTotalButton<Kind>::AvatarState() {
    CubSkeleton* avatar = cubSkeleton.Get();
    return avatar ? avatar->AnimationState() : nullptr;
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::ShowCount(std::int32_t value) {
    if (platform::ui::Text* text = count.Get()) text->SetText(std::to_string(value));
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::Disable() {
    // Only the alpha changes: the subscriptions stay, so the total keeps updating while hidden.
    if (platform::ui::CanvasGroup* canvas = canvasGroup.Get()) canvas->SetAlpha(0);
}

template <StarButtonKind Kind>
void StarTotalButton<Kind>::EnableWithPunch() {
    if (platform::ui::CanvasGroup* canvas = canvasGroup.Get()) Tween::AlphaCanvas(*canvas, 1, EnableSeconds);
    // A punch springs back to the scale it starts from: from the unit scale, so one started during
    // another does not leave the button enlarged.
    GetTransform().SetLocalScale(platform::scene::Vector3::One());
    Tween::Scale(GetGameObject(), PunchScale, PunchSeconds).SetEase(Ease::Punch);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("RevealBoing");
}

// The member bodies live in this file and the header declares both kinds `extern`, so a further
// kind needs a line in each place or it will not link.
template class StarTotalButton<StarButtonKind::Star>;
template class StarTotalButton<StarButtonKind::Cub>;

}  // namespace Ostrevan
