#pragma once
// FadeTransition: a transition view that covers the screen by fading its image in and uncovers it by
// fading out. The cover paints the image in `FadeColor` first; the uncover fades out whatever colour the
// image holds. `FadeColor` lives for the whole run: Teal at the start, then whatever its last setter chose
// (a coloured fade switch, every opening and closing of the portrait canvas).

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "shell/view_interfaces.h"
#include "state/color.h"

namespace Ostrevan {

class FadeTransition : public platform::scene::Component, public ITransitionView {
public:
    static constexpr float Seconds = 0.2f;

    static Color32 FadeColor();
    static void SetFadeColor(Color32 color);

    /// Image colour `FadeColor`, alpha 0, then alpha to 1 over 0.2 s (cubic ease-out).
    platform::core::Task<> Before() override;
    /// Alpha 1, then alpha to 0 over 0.2 s (cubic ease-in).
    platform::core::Task<> After() override;

protected:
    void Awake() override;

private:
    struct RunState;
    static RunState& Current();

    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
};

}  // namespace Ostrevan
