/*
 * Keeps the active flag of a panel's object in step with its canvas group's alpha, at once or over
 * a tween. Awake has to run first, because Show, Hide and the fades use canvas without a check.
 */
#include "shell/panel.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

void Panel::Awake() {
    canvas = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
}

platform::scene::GameObject* Panel::Find(std::string_view name) const {
    platform::scene::Transform* child = GetTransform().Find(name);
    return child ? &child->GetGameObject() : nullptr;
}

void Panel::SetActive(bool isActive) {
    if (isActive)
        Show();
    else
        Hide();
}

void Panel::Show() {
    GetGameObject().SetActive(true);
    canvas->SetAlpha(1);
}

void Panel::Hide() {
    canvas->SetAlpha(0);
    GetGameObject().SetActive(false);
}

platform::tween::TweenHandle Panel::LeanAlpha(float to, float time) {
    return Tween::AlphaCanvas(*canvas, to, time);
}

platform::tween::TweenHandle Panel::FadeIn() {
    GetGameObject().SetActive(true);
    canvas->SetAlpha(0);
    return Tween::AlphaCanvas(*canvas, 1, FadeSeconds).SetEase(Ease::InCubic);
}

void Panel::FadeOut() {
    // The object stays active until the tween completes, or the fade could not be seen. The
    // lifetime guards the callback's raw `this`.
    Tween::AlphaCanvas(*canvas, 0, FadeSeconds)
        .SetEase(Ease::OutCubic)
        .SetOnComplete([this] { GetGameObject().SetActive(false); }, GetLifetime());
}

void Panel::CrossFade(Panel* shown, Panel& next, std::function<void(Panel&)> faded,
                      platform::core::LifetimeRef owner) {
    // Fading out is skipped when both are the same panel, since its completion would hide the
    // panel just faded in.
    if (shown && shown != &next) shown->FadeOut();
    next.FadeIn().SetOnComplete(
        [faded = std::move(faded), handle = platform::scene::Handle<Panel>(&next)] {
            if (Panel* panel = handle.Get(); panel && faded) faded(*panel);
        },
        std::move(owner));
}

}  // namespace Ostrevan
