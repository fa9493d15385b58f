#pragma once
// Earth: the turning globe. Its strip ("Mask/Content", with the pins on it) moves by `Speed` local units
// every physics step, or by the child's horizontal drag ((pointer x - last x) / the globe's world x-scale
// x 0.4, not halved), and wraps by one picture width ("Image1") past either half-width. The Arctic pin
// rides its own line against the strip; pins shrink linearly in squared distance from 0.95 of the mask's
// radius to the rim and are hidden at and beyond it. `ResetPosition` puts the strip back (or centres a
// just-completed primary pin) and turns at half speed for 2000 ms; a reset during that time does nothing.
// The globe scales itself to the screen on its first frame and at the start of every drag.

#include <functional>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class EarthPin;

class Earth : public platform::scene::Component,
              public platform::ui::IBeginDragHandler,
              public platform::ui::IDragHandler,
              public platform::ui::IEndDragHandler {
public:
    // The Arctic pin's line through (x1, y1) and (x2, y2): its local x for a strip x, clamped to [y1, y2].
    static constexpr float x1 = 975, y1 = -670, x2 = -450, y2 = 142;
    static constexpr float m = (y2 - y1) / (x2 - x1);
    static constexpr float c = y1 - m * x1;
    static constexpr float DragFactor = 0.4f;
    /// A pointer x beyond this is taken as a broken reading.
    static constexpr float MaxPointerX = 10000;
    static constexpr int PauseMs = 2000;

    /// Strip movement per physics step in its local units.
    float Speed = 10;
    std::function<void(EarthPin&)> OnPinClick;

    /// Binds every pin, in order, with a click handler that reports to `OnPinClick`.
    void InitEarth();
    void HandlePinClick(EarthPin& pin);
    /// Starts the reset (see the header comment) and returns at once.
    void ResetPosition();
    /// The larger of the screen's scale (`Utils::GetScale(0)`) and 1, on all axes.
    void SetScale();

    bool IsPaused() const { return isPaused; }
    bool IsDragging() const { return isDragging; }
    /// The pins under the strip, in hierarchy order.
    std::vector<EarthPin*> Pins() const;

    void OnBeginDrag(platform::ui::PointerEventData& eventData) override;
    void OnDrag(platform::ui::PointerEventData& eventData) override;
    void OnEndDrag(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    platform::core::Task<> ResetAsync();

    platform::scene::Handle<platform::scene::Transform> content;
    float imageWidth = 0;
    float maskRadius = 0;
    std::vector<platform::scene::Handle<EarthPin>> pins;
    bool isDragging = false;
    float dragX = 0;
    platform::scene::Vector3 startPosition;
    bool isPaused = false;
};

}  // namespace Ostrevan
