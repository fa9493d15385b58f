/*
 * Awake resolves the track image, canvas group and knob into handles and works out the two places
 * the knob can stand. A tap runs through OnPointerClick into SetIsOn, the same path code uses, and
 * isLoading holds back the tap only. Each handle is checked before use, so a toggle without an
 * image or knob still keeps its state.
 */
#include "shell/ov_toggle.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

using platform::tween::Tween;

void OV_Toggle::Awake() {
    backgroundImage = GetComponent<platform::ui::Image>();
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    platform::scene::Transform* knob = GetTransform().Find("Toggle");
    if (!knob) return;
    toggle = &platform::ui::RectTransform::Of(knob->GetGameObject());
    // Measured once, here: a track 100 wide with a knob 40 wide gives w = 50 - 20 = 30.
    const float w = platform::ui::RectTransform::Of(GetGameObject()).Size().x / 2 - toggle->Size().x / 2;
    onPosition = platform::scene::Vector3(w, 0, 0);
    offPosition = platform::scene::Vector3(-w, 0, 0);
}

void OV_Toggle::OnPointerClick(platform::ui::PointerEventData&) {
    if (isLoading) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    SetIsOn(!isOn);
}

void OV_Toggle::SetIsOn(bool value) {
    isLoading = false;
    if (platform::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    isOn = value;
    if (platform::ui::Image* track = backgroundImage.Get()) {
        // The tween step captures a handle, not the raw pointer, so a step after the image has
        // gone does nothing.
        platform::scene::Handle<platform::ui::Image> image(track);
        Tween::Value(*this, track->GetColor(), Drawn(value ? Colors::Green : Colors::Grey), SwitchSeconds,
                     [image](platform::scene::Color color) {
                         if (platform::ui::Image* target = image.Get()) target->SetColor(color);
                     });
    }
    if (platform::ui::RectTransform* knob = toggle.Get())
        Tween::MoveLocal(knob->GetGameObject(), value ? onPosition : offPosition, SwitchSeconds);
}

// isOn keeps its last value here; only the look and the tap gate change.
void OV_Toggle::SetLoadingState() {
    isLoading = true;
    if (platform::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.5f);
    if (platform::ui::RectTransform* knob = toggle.Get()) knob->SetLocalPosition(offPosition);
    if (platform::ui::Image* track = backgroundImage.Get()) track->SetColor(Drawn(Colors::Grey));
}

}  // namespace Ostrevan
