#pragma once
// Gauge: a value bar out of `Max`, with the value in "Text", the maximum in "CountMax/Text" and the bar
// "Mask/Bar", whose width is its parent's width times clamp(value, 0, Max) / Max (0 when `Max` is 0) and
// whose height stays. `AnimateValue` grows the bar from nothing to that width in 1 s (ease-out sine)
// after a delay in seconds.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class Gauge : public platform::scene::Component {
public:
    static constexpr float AnimateSeconds = 1;

    std::int32_t Max = 0;

    void SetMax(std::int32_t value);
    void SetValue(std::int32_t value);
    void AnimateValue(std::int32_t value, float delay);

protected:
    void Awake() override;

private:
    void ShowValue(std::int32_t value);
    float BarWidth(std::int32_t value) const;

    platform::scene::Handle<platform::ui::Text> valueText;
    platform::scene::Handle<platform::ui::Text> maxText;
    platform::scene::Handle<platform::ui::RectTransform> bar;
};

}  // namespace Ostrevan
