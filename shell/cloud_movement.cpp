/*
 * Leaves the whole drift to one tween; repeat count -1 means endless.
 */
#include "shell/cloud_movement.h"

#include "platform/tween/tween.h"

namespace Ostrevan {

void CloudMovement::Start() {
    platform::tween::Tween::MoveX(GetGameObject(), TargetXPosition, speed).SetRepeat(-1);
}

}  // namespace Ostrevan
