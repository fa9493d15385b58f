#pragma once
// HotspotPin: a hotspot's bouncing marker with its popup. Its object has the children "Pin" (the marker,
// whose child "Inner" carries its sprite) and "HotspotPopup".
//
// The bounce punches "Pin" to scale 1.3 and local y 0.2 once a second, forever; a stop that is not
// immediate lets the current cycle end. `ShowPopup` fades "Pin" out over 0.2 s and shows the popup;
// `ShowPin` fades it back in and hides the popup with its fade. Map display scales the pin's own object
// (pin and popup) to 3 over 0.5 s and back to 1 over 1 s, resuming the bounce afterwards when it was
// bouncing as the map opened. The popup's confirmation reaches `OnPopupSubmit`. Pressing the pin does
// nothing (`OnClick` is never assigned).

#include <functional>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/sprite_renderer.h"
#include "state/enums.h"
#include "world/hotspot_popup.h"

namespace Ostrevan {

class HotspotPin : public platform::scene::Component {
public:
    static constexpr float FadeSeconds = 0.2f;
    static constexpr float MapScale = 3;
    static constexpr float MapInSeconds = 0.5f;
    static constexpr float MapOutSeconds = 1;

    /// Raised when the pin is pressed; nothing assigns it.
    std::function<void()> OnClick;
    std::function<void()> OnPopupSubmit;

    void Init(Hotspot hotspot);
    void PlayAnimation();
    void StopAnimation(bool immediate);
    bool IsAnimating() const { return isAnimating; }
    void ShowPopup();
    void ShowPin();
    void HidePopup(bool immediate);
    void SetMapMode();
    void SetExploringMode();
    /// The completion: the inner sprite turns yellow, then after `delayMs` greens over 0.5 s while the pin
    /// punches to twice its size, with "RevealBoing" from the start.
    platform::core::Task<> AnimateStatusComplete(int delayMs);

protected:
    void Awake() override;

private:
    void HandlePopupSubmit();
    void HandleBounceCycle();
    void HandleMapScaled();

    platform::scene::Handle<platform::scene::GameObject> pin;
    platform::scene::Handle<platform::scene::SpriteRenderer> innerSprite;
    platform::scene::Handle<HotspotPopup> hotspotPopup;
    bool isAnimating = false;
    bool cancelAnimation = false;
    bool wasAnimating = false;
};

}  // namespace Ostrevan
