/*
 * Decides by the slot's name where a dropped item goes, changing only its parent; the item's own
 * glide then moves it.
 */
#include "shell/drop_handler.h"

#include "platform/scene/game_object.h"
#include "shell/drag_handler.h"

namespace Ostrevan {

void DropHandler::OnDrop(platform::ui::PointerEventData& eventData) {
    platform::scene::GameObject* dragged = eventData.PointerDrag();
    DragHandler* item = dragged ? dragged->GetComponent<DragHandler>() : nullptr;
    if (!item) return;
    if (Name().starts_with("dest")) {
        // Searched before the new item moves in; an item dropped on its own slot must not be sent
        // home.
        if (auto* occupant = GetGameObject().GetComponentInChildren<DragHandler>(true);
            occupant && occupant != item)
            occupant->GoHome();
        item->MoveUnder(GetTransform());
    } else {
        item->SetParentHome();
    }
}

}  // namespace Ostrevan
