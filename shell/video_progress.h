#pragma once
// VideoProgress: a horizontal bar that follows a video's frames. Its child "Bar" is as wide as its parent
// times clamp(value, 0, Max) / Max, and empty while `Max` is 0 (before the owner's video is prepared); the
// bar's height is left as it is.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/rect_transform.h"

namespace Ostrevan {

class VideoProgress : public platform::scene::Component {
public:
    /// The last frame index of the video (frame count minus 1), set by the owner once it is prepared.
    std::int64_t Max = 0;

    /// Sets the bar's width for the frame index `value`.
    void SetValue(std::int64_t value);

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::RectTransform> bar;
};

}  // namespace Ostrevan
