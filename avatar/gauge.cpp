/*
 * Shows a number against a maximum, as text and as the width of a bar. `SetValue` and
 * `AnimateValue` both write the text at once and take the bar's target from `BarWidth`, which
 * reads `Max` at that moment. `SetMax` therefore has to come before the value: it rewrites its own
 * text and leaves the bar as it was.
 */
#include "avatar/gauge.h"

#include <algorithm>
#include <string>

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "shell/find_child.h"

namespace Ostrevan {

using platform::ui::RectTransform;

void Gauge::Awake() {
    valueText = FindChildComponent<platform::ui::Text>(GetTransform(), "Text");
    maxText = FindChildComponent<platform::ui::Text>(GetTransform(), "CountMax/Text");
    if (platform::scene::GameObject* object = FindChild(GetTransform(), "Mask/Bar"))
        bar = &RectTransform::Of(*object);
}

void Gauge::SetMax(std::int32_t value) {
    Max = value;
    if (platform::ui::Text* text = maxText.Get()) text->SetText(std::to_string(value));
}

void Gauge::SetValue(std::int32_t value) {
    ShowValue(value);
    if (RectTransform* rect = bar.Get()) rect->SetWidth(BarWidth(value));
}

void Gauge::AnimateValue(std::int32_t value, float delay) {
    ShowValue(value);
    RectTransform* rect = bar.Get();
    if (!rect) return;
    // Emptied right away, not when the tween starts, so the old width does not stay visible during
    // the delay.
    rect->SetWidth(0);
    platform::tween::Tween::Size(*rect, {BarWidth(value), rect->Height()}, AnimateSeconds)
        .SetDelay(delay)
        .SetEase(platform::tween::Ease::OutSine);
}

void Gauge::ShowValue(std::int32_t value) {
    if (platform::ui::Text* text = valueText.Get()) text->SetText(std::to_string(value));
}

float Gauge::BarWidth(std::int32_t value) const {
    const RectTransform* rect = bar.Get();
    const auto* parent = rect ? dynamic_cast<const RectTransform*>(rect->Parent()) : nullptr;
    // Leaving here at a maximum of 0 or less avoids a division by zero and a clamp whose upper
    // bound is below its lower one. With `Max` 10 and a parent 500 wide, 5 gives 250 and 15 is
    // clamped to 10, giving 500.
    if (!parent || Max <= 0) return 0;
    return parent->Width() * static_cast<float>(std::clamp(value, 0, Max)) / static_cast<float>(Max);
}

}  // namespace Ostrevan
