/*
 * Passes each pointer click on to the event's subscribers, without its data.
 */
#include "shell/clicker.h"

namespace Ostrevan {

void Clicker::OnPointerClick(platform::ui::PointerEventData&) {
    onClick.Raise();
}

}  // namespace Ostrevan
