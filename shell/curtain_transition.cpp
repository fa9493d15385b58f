/*
 * Covers and uncovers the screen by tweening two child rectangles along their anchored x. Awake
 * looks the children up once, and Before and After use the stored handles unchecked, so both
 * children must exist and Awake must have run.
 */
#include "shell/curtain_transition.h"

#include "platform/tween/tween.h"
#include "shell/tween_wait.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;
using platform::ui::RectTransform;

namespace {
RectTransform* CurtainAt(platform::scene::Transform& parent, const char* name) {
    platform::scene::Transform* child = parent.Find(name);
    return child ? &RectTransform::Of(child->GetGameObject()) : nullptr;
}
}  // namespace

void CurtainTransition::Awake() {
    leftCurtain = CurtainAt(GetTransform(), "LeftCurtain");
    rightCurtain = CurtainAt(GetTransform(), "RightCurtain");
}

platform::core::Task<> CurtainTransition::Before() {
    // Placing the curtains first makes a cover start outside wherever they last stood: at width
    // 500, left starts at -500.
    leftCurtain->SetAnchoredPosition({-leftCurtain->Width(), 0});
    rightCurtain->SetAnchoredPosition({rightCurtain->Width(), 0});
    Tween::MoveAnchoredX(*leftCurtain, 0, Seconds).SetEase(Ease::InOutCubic);
    // Both moves share length and ease, so waiting for this one covers the left too.
    return WhenTweenEnds(Tween::MoveAnchoredX(*rightCurtain, 0, Seconds).SetEase(Ease::InOutCubic), Seconds);
}

platform::core::Task<> CurtainTransition::After() {
    leftCurtain->SetAnchoredPosition({0, 0});
    rightCurtain->SetAnchoredPosition({0, 0});
    Tween::MoveAnchoredX(*leftCurtain, -leftCurtain->Width(), Seconds).SetEase(Ease::InOutCubic);
    return WhenTweenEnds(
        Tween::MoveAnchoredX(*rightCurtain, rightCurtain->Width(), Seconds).SetEase(Ease::InOutCubic),
        Seconds);
}

}  // namespace Ostrevan
