/*
 * Fades a canvas group up over the screen and down again, returning tasks that follow the tween.
 * The colour is shared by the whole run, not held per view, so it must be set before Before is
 * called.
 */
#include "shell/fade_transition.h"

#include "platform/core/run_context.h"
#include "platform/tween/tween.h"
#include "shell/tween_wait.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

// Kept in the run context, so a new run starts from the default colour again.
struct FadeTransition::RunState {
    Color32 color = Colors::Teal;
};

FadeTransition::RunState& FadeTransition::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

Color32 FadeTransition::FadeColor() {
    return Current().color;
}

void FadeTransition::SetFadeColor(Color32 color) {
    Current().color = color;
}

void FadeTransition::Awake() {
    image = GetComponent<platform::ui::Image>();
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
}

platform::core::Task<> FadeTransition::Before() {
    // Without an image only the colour step is skipped; the alpha still fades.
    if (image) {
        const Color c = FadeColor().ToColor();
        image->SetColor({c.r, c.g, c.b, c.a});
    }
    canvasGroup->SetAlpha(0);
    return WhenTweenEnds(platform::tween::Tween::AlphaCanvas(*canvasGroup, 1, Seconds)
                             .SetEase(platform::tween::Ease::OutCubic),
                         Seconds);
}

platform::core::Task<> FadeTransition::After() {
    // Starts from full cover even if an earlier fade stopped part-way.
    canvasGroup->SetAlpha(1);
    return WhenTweenEnds(
        platform::tween::Tween::AlphaCanvas(*canvasGroup, 0, Seconds).SetEase(platform::tween::Ease::InCubic),
        Seconds);
}

}  // namespace Ostrevan
