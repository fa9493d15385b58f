#pragma once
// PanelTab: a sprite tab of the cub creator. Selected it shows SelectedSprite at 360 x 310, deselected
// DeselectedSprite at 360 x 270; a click on its own button raises OnClick.

#include <string>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Ostrevan {

class PanelTab : public platform::scene::Component {
public:
    // ---- set with the scene ----
    std::string SelectedSprite;
    std::string DeselectedSprite;

    platform::core::Event<>& OnClick() { return onClick; }

    void SetSelected(bool isSelected);
    void SetTabProperties(bool selected) { SetSelected(selected); }
    /// Shows or hides the tab.
    void SetActive(bool isActive);

protected:
    void Awake() override;

private:
    void HandleClick();

    platform::core::EventSource<> onClick;
    platform::scene::Vector2 selectedSize, deselectedSize;
    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::RectTransform> rectTransform;
};

}  // namespace Ostrevan
