/*
 * Looks up the box's image and text once on waking, then updates both from those stored handles
 * whenever a digit is set.
 */
#include "shell/year_digit2.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

void YearDigit2::Awake() {
    image = GetComponent<platform::ui::Image>();
    label = GetGameObject().GetComponentInChildren<platform::ui::Text>(true);
}

void YearDigit2::SetDigit(const std::string& digit) {
    // Each handle is checked separately, so a missing text does not stop the recolouring.
    if (auto* text = label.Get()) text->SetText(digit);
    if (auto* box = image.Get()) box->SetColor(Drawn(digit.empty() ? Colors::Gold2 : Colors::White));
}

}  // namespace Ostrevan
