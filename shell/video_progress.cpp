/*
 * Turns a frame index into the width of a child bar, measuring the parent again on each call.
 */
#include "shell/video_progress.h"

#include <algorithm>

namespace Ostrevan {

void VideoProgress::Awake() {
    if (platform::scene::Transform* child = GetTransform().Find("Bar"))
        bar = platform::ui::RectTransform::Find(child->GetGameObject());
}

void VideoProgress::SetValue(std::int64_t value) {
    if (!bar) return;
    // Keeps the division below from a zero divisor and the clamp from an upper bound under 0.
    if (Max <= 0) {
        bar->SetWidth(0);
        return;
    }
    platform::scene::Transform* parent = bar->GetTransform().Parent();
    const platform::ui::RectTransform* parentRect =
        parent ? platform::ui::RectTransform::Find(parent->GetGameObject()) : nullptr;
    const float parentWidth = parentRect ? parentRect->GetRect().width : 0;
    // With Max 200 and a parent 400 wide, value 50 gives 0.25 and width 100; value 250 clamps to
    // 200 and fills it.
    const double share =
        static_cast<double>(std::clamp<std::int64_t>(value, 0, Max)) / static_cast<double>(Max);
    bar->SetWidth(static_cast<float>(parentWidth * share));
}

}  // namespace Ostrevan
