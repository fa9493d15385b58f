/*
 * Shows or hides a page by switching its whole object.
 */
#include "shell/page.h"

#include "platform/scene/game_object.h"

namespace Ostrevan {

void Page::SetActive(bool value) {
    GetGameObject().SetActive(value);
}

}  // namespace Ostrevan
