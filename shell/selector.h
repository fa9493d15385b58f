#pragma once
// Selector: runs `OnSelected` when a pointer goes down on its object; shows and hides its object.

#include <functional>

#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class Selector : public platform::scene::Component, public platform::ui::IPointerDownHandler {
public:
    std::function<void()> OnSelected;

    bool IsActive() const;
    void SetActive(bool value);

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
};

}  // namespace Ostrevan
