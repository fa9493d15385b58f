#pragma once
// CurtainTransition: a transition view of two curtains, children "LeftCurtain" and "RightCurtain", that
// close from the sides over the screen and open again, 0.75 s each way (cubic ease-in-out). The curtain
// widths are read at each call; each task completes when the right curtain's move ends.

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/rect_transform.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class CurtainTransition : public platform::scene::Component, public ITransitionView {
public:
    static constexpr float Seconds = 0.75f;

    /// The left curtain from x = minus its width, the right one from x = its width, both to x = 0.
    platform::core::Task<> Before() override;
    /// Both curtains from x = 0 back out to their sides.
    platform::core::Task<> After() override;

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::RectTransform> leftCurtain;
    platform::scene::Handle<platform::ui::RectTransform> rightCurtain;
};

}  // namespace Ostrevan
