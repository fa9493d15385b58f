#pragma once
// Button: raises OnClick when clicked while interactable. Its listeners run inside the pointer event; one
// that throws is reported and the next events of the frame still run.

#include "platform/ui/event_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<>& OnClick() { return onClick; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UiEvent<> onClick;
};

}  // namespace platform::ui
