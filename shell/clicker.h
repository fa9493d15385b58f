#pragma once
// Clicker: raises OnClick when its object is tapped.

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class Clicker : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    platform::core::Event<>& OnClick() { return onClick; }
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

private:
    platform::core::EventSource<> onClick;
};

}  // namespace Ostrevan
