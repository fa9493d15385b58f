/*
 * Starts an endless ping-pong tween from the object's world y: a start of 5 swings between 5 and
 * 15.
 */
#include "world/hotspot_pin_bounce.h"

#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Ostrevan {

using platform::tween::Tween;

void HotspotPinBounce::Start() {
    const float y = GetTransform().Position().y;
    Tween::MoveY(*this, y + Rise, Seconds).SetFrom(y).SetLoopPingPong();
}

}  // namespace Ostrevan
