#pragma once
// OV_Toggle: the animated on/off switch. Its own image is the track, the child "Toggle" the knob, which
// stands at (w, 0, 0) when on and (-w, 0, 0) when off, w being half the track's width less half the
// knob's. A tap (ignored while loading) plays the tap sound and flips it. SetIsOn ends loading and tweens
// the track to Green or Grey and the knob to its place over 0.1 s; a later tween of the same property
// writes last, so of two quick taps the second decides. The loading look: half opacity, knob off, Grey.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Ostrevan {

class OV_Toggle : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr float SwitchSeconds = 0.1f;

    void SetIsOn(bool value);
    void SetLoadingState();

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::RectTransform> toggle;
    platform::scene::Handle<platform::ui::Image> backgroundImage;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    bool isLoading = false;
    bool isOn = false;
    platform::scene::Vector3 onPosition, offPosition;
};

}  // namespace Ostrevan
