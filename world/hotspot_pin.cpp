/*
 * Runs a hotspot marker's looping bounce, its swap with the popup and its zoom for the map. The
 * bounce tweens the child marker while the zoom tweens the whole object, so one can be cancelled
 * without the other. Flags carry state between calls: a soft stop only raises a request that the
 * next cycle end acts on, and the zoom remembers whether to restart the bounce.
 */
#include "world/hotspot_pin.h"

#include "platform/core/delay.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

namespace {

// The float divisor keeps the fraction: 51 becomes 0.2, where integer division would give 0.
constexpr platform::scene::Color SceneColor(Color32 c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

}  // namespace

void HotspotPin::Awake() {
    if (platform::scene::Transform* child = GetTransform().Find("Pin")) pin = &child->GetGameObject();
    if (platform::scene::Transform* inner = GetTransform().Find("Pin/Inner"))
        innerSprite = inner->GetGameObject().GetComponent<platform::scene::SpriteRenderer>();
    if (platform::scene::Transform* popup = GetTransform().Find("HotspotPopup"))
        hotspotPopup = popup->GetGameObject().GetComponent<HotspotPopup>();
    // HandlePopupSubmit looks at OnPopupSubmit only on a click, so an owner may assign it after
    // this.
    if (hotspotPopup) hotspotPopup->OnSubmit = [this] { HandlePopupSubmit(); };
}

void HotspotPin::Init(Hotspot hotspot) {
    if (hotspotPopup) hotspotPopup->Init(hotspot);
}

void HotspotPin::HandlePopupSubmit() {
    if (OnPopupSubmit) OnPopupSubmit();
}

// ---- the bounce ----

void HotspotPin::PlayAnimation() {
    // Cleared before the early return, so playing again during a soft stop withdraws it and the
    // running bounce carries on.
    cancelAnimation = false;
    if (isAnimating || !pin) return;
    isAnimating = true;
    auto& transform = pin->GetTransform();
    transform.SetLocalScale({1, 1, 1});
    Tween::Scale(*pin, 1.3f, 1)
        .SetEase(Ease::Punch)
        .SetRepeat(-1)
        .SetOnCycle(this, &HotspotPin::HandleBounceCycle);
    transform.SetLocalPosition({0, 0, 0});
    Tween::MoveLocalY(*pin, 0.2f, 1).SetEase(Ease::Punch).SetRepeat(-1);
}

// Stopping at a cycle's end, where the punch is back at rest, avoids a jump.
void HotspotPin::HandleBounceCycle() {
    if (!cancelAnimation || !pin) return;
    Tween::Cancel(*pin);
    isAnimating = false;
}

void HotspotPin::StopAnimation(bool immediate) {
    if (!immediate) {
        cancelAnimation = true;
        return;
    }
    isAnimating = false;
    if (!pin) return;
    Tween::Cancel(*pin);
    // A cancel can land mid-punch, so scale and position go back to rest by hand.
    pin->GetTransform().SetLocalScale({1, 1, 1});
    pin->GetTransform().SetLocalPosition({0, 0, 0});
}

// ---- pin and popup ----

void HotspotPin::ShowPopup() {
    if (pin) Tween::Alpha(*pin, 0, FadeSeconds);
    if (hotspotPopup) hotspotPopup->Show();
}

void HotspotPin::ShowPin() {
    if (pin) Tween::Alpha(*pin, 1, FadeSeconds);
    if (hotspotPopup) hotspotPopup->Hide(false);
}

void HotspotPin::HidePopup(bool immediate) {
    if (hotspotPopup) hotspotPopup->Hide(immediate);
}

// ---- map display ----

void HotspotPin::SetMapMode() {
    // Read before StopAnimation clears it; HandleMapScaled uses it after this zoom and after the
    // one back.
    wasAnimating = isAnimating;
    StopAnimation(true);
    Tween::Scale(*this, MapScale, MapInSeconds).SetOnComplete(this, &HotspotPin::HandleMapScaled);
}

void HotspotPin::SetExploringMode() {
    StopAnimation(true);
    Tween::Scale(*this, 1, MapOutSeconds).SetOnComplete(this, &HotspotPin::HandleMapScaled);
}

void HotspotPin::HandleMapScaled() {
    if (wasAnimating) PlayAnimation();
}

}  // namespace Ostrevan

namespace Ostrevan {

platform::core::Task<> HotspotPin::AnimateStatusComplete(int delayMs) {
    if (innerSprite) innerSprite->SetColor(SceneColor(Colors::Yellow));
    co_await platform::core::Delay(delayMs);
    // The handles are tested again because the objects may have gone during the delay.
    if (innerSprite) Tween::Color(*innerSprite, SceneColor(Colors::Green), 0.5f).SetRecursive(false);
    if (pin) Tween::Scale(*pin, {2, 2, 0}, 1).SetEase(Ease::Punch);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopSound("RevealBoing");
        audio->PlaySound("RevealBoing");
    }
}

}  // namespace Ostrevan
