#pragma once
// DropHandler: a slot for DragHandler items. A drop on a slot whose name begins with "dest" sends the item
// already in it (the first item found under it) home and takes the dropped item; a drop on any other slot
// sends the dropped item home.

#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class DropHandler : public platform::scene::Component, public platform::ui::IDropHandler {
public:
    void OnDrop(platform::ui::PointerEventData& eventData) override;
};

}  // namespace Ostrevan
