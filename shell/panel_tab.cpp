/*
 * Switches a tab between two sprite and size pairs and passes its button's click on as its own
 * event. A click alone does not change the look; that takes a call to SetSelected.
 */
#include "shell/panel_tab.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include "platform/ui/button.h"

namespace Ostrevan {

void PanelTab::Awake() {
    selectedSize = {360, 310};
    deselectedSize = {360, 270};
    image = GetComponent<platform::ui::Image>();
    rectTransform = &platform::ui::RectTransform::Of(GetGameObject());
    if (auto* button = GetComponent<platform::ui::Button>())
        button->OnClick().AddListener(this, &PanelTab::HandleClick);
}

void PanelTab::HandleClick() {
    onClick.Raise();
}

void PanelTab::SetSelected(bool isSelected) {
    // Image and rectangle are checked separately, so a tab without an image still changes size.
    if (platform::ui::Image* picture = image.Get())
        picture->SetSprite(isSelected ? SelectedSprite : DeselectedSprite);
    if (platform::ui::RectTransform* rect = rectTransform.Get())
        rect->SetSize(isSelected ? selectedSize : deselectedSize);
}

void PanelTab::SetActive(bool isActive) {
    GetGameObject().SetActive(isActive);
}

}  // namespace Ostrevan
