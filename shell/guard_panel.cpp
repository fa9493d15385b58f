/*
 * Collects key events into a four-character buffer and judges it once it is full. Awake wires the
 * keys once, and StartPanel has to run before any digit counts, because the panel is constructed
 * busy. After that the down handler fills `digits` from the left and the up handler checks it,
 * with `index` serving as both fill count and write position.
 */
#include "shell/guard_panel.h"

#include <string_view>

#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/birth_year_check.h"
#include "shell/keypad_key.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

void GuardPanel::Awake() {
    Panel::Awake();
    if (platform::scene::GameObject* text = Find("YearText"))
        yearText = text->GetComponent<platform::ui::Text>();
    grownUpSticker = Find("Sticker");
    for (KeypadKey* key : KeypadKey::InChildren(GetGameObject(), "GuardKey")) {
        key->OnKeyDown().Add(this, &GuardPanel::HandleKeyDown);
        key->OnKeyUp().Add(this, &GuardPanel::HandleKeyUp);
    }
}

void GuardPanel::StartPanel() {
    Reset();
    isBusy = false;
    if (platform::scene::GameObject* sticker = grownUpSticker.Get()) {
        sticker->GetTransform().SetLocalScale(platform::scene::Vector3(0, 0, 0));
        Tween::Scale(*sticker, platform::scene::Vector3::One(), StickerSeconds)
            .SetDelay(StickerDelaySeconds)
            .SetEase(Ease::OutCubic)
            .SetOnComplete(this, &GuardPanel::HandleStickerShown);
    }
}

void GuardPanel::HandleStickerShown() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("GrabAGrownUp");
}

void GuardPanel::Reset() {
    index = 0;
    digits.fill('_');
    ShowYear();
}

void GuardPanel::ShowYear() {
    if (platform::ui::Text* text = yearText.Get()) text->SetText(std::string(digits.data(), digits.size()));
}

void GuardPanel::HandleKeyDown(const std::string& digit) {
    if (isBusy || index >= static_cast<int>(digits.size()) || digit.empty()) return;
    // With index 2 and the key "7", "19__" becomes "197_" and index becomes 3. The check above
    // keeps the write inside the array.
    digits[static_cast<std::size_t>(index++)] = digit[0];
    ShowYear();
}

void GuardPanel::HandleKeyUp(const std::string&) {
    if (isBusy || index != static_cast<int>(digits.size())) return;
    // Set before the event is raised, so after an accepted year further keys change nothing until
    // StartPanel runs again; Reset alone does not clear it.
    isBusy = true;
    if (BirthYearCheck::Accepts(BirthYearCheck::ParseYear(std::string_view(digits.data(), digits.size())))) {
        onSuccess.Raise();
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("ErrorSound");
    Reset();
    isBusy = false;
}

}  // namespace Ostrevan
