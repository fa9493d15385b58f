#pragma once
// ModalContainer and Container: click absorbers on a modal's content. Their click handler does nothing,
// so clicks on the content stop there and never reach the modal's backdrop.

#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class ModalContainer : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    void OnPointerClick(platform::ui::PointerEventData&) override {}
};

class Container : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    void OnPointerClick(platform::ui::PointerEventData&) override {}
};

}  // namespace Ostrevan
