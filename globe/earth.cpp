/*
 * Turns the globe by sliding a strip sideways under a mask, and keeps the pins on it placed, sized
 * and shown to match. Awake collects the strip, the widths and the pins that the other methods
 * rely on. The drag handlers only record that a drag is on and where the pointer was; FixedUpdate
 * turns that into movement. A reset moves the strip itself, then slows FixedUpdate through the
 * shared isPaused flag.
 */
#include "globe/earth.h"

#include <algorithm>
#include <cmath>

#include "globe/earth_pin.h"
#include "globe/globe_face.h"
#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/find_child.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::scene::Vector3;

namespace {

// Yields 0 for a missing object or one without a rect transform, so Awake needs no checks of its
// own.
float WidthOf(platform::scene::Transform* transform) {
    if (!transform) return 0;
    const auto* rect = platform::ui::RectTransform::Find(transform->GetGameObject());
    return rect ? rect->Width() : 0;
}

}  // namespace

void Earth::Awake() {
    const platform::scene::Transform& root = GetTransform();
    content = root.Find("Mask/Content");
    imageWidth = content ? WidthOf(content->Find("Image1")) : 0;
    // If the mask is not found the radius is 0, and FixedUpdate then hides every pin, since no
    // squared distance is below 0.
    maskRadius = WidthOf(root.Find("Mask")) / 2;
    if (platform::scene::Transform* strip = content.Get()) {
        for (EarthPin* pin : strip->GetComponentsInChildren<EarthPin>(true)) pins.emplace_back(pin);
        // Taken before any step has moved the strip; ResetAsync returns to it.
        startPosition = strip->LocalPosition();
    }
}

void Earth::Start() {
    if (platform::scene::GameObject* haze = FindChild(GetTransform(), "Haze")) GlobeFace::StartHaze(*haze);
    SetScale();
}

// Builds a fresh list on each call and leaves out pins whose handle no longer resolves. The raw
// pointers are for immediate use; keep handles for anything longer.
std::vector<EarthPin*> Earth::Pins() const {
    std::vector<EarthPin*> out;
    for (const auto& pin : pins)
        if (EarthPin* live = pin.Get()) out.push_back(live);
    return out;
}

void Earth::InitEarth() {
    for (EarthPin* pin : Pins()) pin->InitPin([this](EarthPin& clicked) { HandlePinClick(clicked); });
}

void Earth::HandlePinClick(EarthPin& pin) {
    // Calling an empty std::function throws, so a globe without a listener must skip the call.
    if (OnPinClick) OnPinClick(pin);
}

void Earth::SetScale() {
    const float s = std::max(Utils::GetScale(0), 1.0f);
    GetTransform().SetLocalScale(Vector3(s, s, s));
}

void Earth::OnBeginDrag(platform::ui::PointerEventData&) {
    SetScale();
    isDragging = true;
    // Starts from the present pointer, so the first step does not count the distance from where an
    // earlier drag ended.
    dragX = platform::input::Input::MousePosition().x;
}

// The movement is read in the physics step, so a drag turns the globe at the step's pace.
void Earth::OnDrag(platform::ui::PointerEventData&) {}

void Earth::OnEndDrag(platform::ui::PointerEventData&) {
    isDragging = false;
}

void Earth::FixedUpdate() {
    platform::scene::Transform* strip = content.Get();
    if (!strip) return;
    const float worldScale = GetTransform().LossyScale().x;
    float delta = isPaused ? Speed / 2 : Speed;
    if (isDragging) {
        const float pointerX = platform::input::Input::MousePosition().x;
        if (std::abs(pointerX) > MaxPointerX) {
            platform::core::RunContext::Current().Log().Warning(
                "mouseX out of range, drag aborted, using default delta");
            // Ends the drag until the next OnBeginDrag; this step still moves by the default
            // delta.
            isDragging = false;
        } else if (worldScale != 0) {
            // Movement since the last step, brought into local units: 50 at a world scale of 2
            // gives 50 / 2 * 0.4 = 10. A pointer held still gives 0, so the globe stops. At scale
            // 0 the default delta stands, which avoids dividing by zero.
            delta = (pointerX - dragX) / worldScale * DragFactor;
            dragX = pointerX;
        }
    }

    const Vector3 at = strip->LocalPosition();
    float newX = at.x + delta;
    // With a picture 2000 wide, 1005 becomes -995.
    if (newX > imageWidth / 2)
        newX -= imageWidth;
    else if (newX < -imageWidth / 2)
        newX += imageWidth;
    strip->SetLocalPosition(Vector3(newX, at.y, at.z));

    const float radius = maskRadius * worldScale;
    const float radius2 = radius * radius;
    const Vector3 centre = GetTransform().Position();
    for (EarthPin* pin : Pins()) {
        platform::scene::Transform& transform = pin->GetTransform();
        if (pin->Location == Location::Arctic) {
            const Vector3 local = transform.LocalPosition();
            // At strip x 0 the pin sits at about -114; at 1000 the line gives about -684, which is
            // clamped to -670. This must come before the distance is measured, because it moves
            // the pin.
            transform.SetLocalPosition(Vector3(std::clamp(m * newX + c, y1, y2), local.y, local.z));
        }
        const Vector3 offset = transform.Position() - centre;
        const float d2 = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
        const float k = GlobeFace::RimFactor(d2, radius);
        // An animating pin keeps the scale its animation gives it.
        if (!pin->IsAnimating()) {
            const float size = (pin->IsSmall() ? EarthPin::PinScaleSmall : EarthPin::PinScale) * k;
            transform.SetLocalScale(Vector3(size, size, size));
        }
        // Hidden pins are measured on every step too, which is how they reappear once back inside.
        pin->GetGameObject().SetActive(d2 < radius2);
    }
}

void Earth::ResetPosition() {
    platform::core::Forget(ResetAsync());
}

platform::core::Task<> Earth::ResetAsync() {
    if (isPaused) co_return;
    platform::scene::Transform* strip = content.Get();
    if (strip) {
        strip->SetLocalPosition(startPosition);
        for (EarthPin* pin : Pins()) {
            if (!pin->CheckJustCompleted()) continue;
            // A pin at local x 300 puts the strip at -300, bringing the pin to the middle. The
            // first match wins and later pins are not asked.
            strip->SetLocalPosition(Vector3(-pin->GetTransform().LocalPosition().x, 0, 0));
            break;
        }
    }
    isPaused = true;
    co_await platform::core::Delay(PauseMs);
    isPaused = false;
}

}  // namespace Ostrevan
