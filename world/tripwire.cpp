/*
 * Forwards trigger contacts to the assigned action after two checks, the collider being the
 * avatar's own and the action being set.
 */
#include "world/tripwire.h"

#include "platform/physics/collider_2d.h"
#include "state/log.h"
#include "world/player1.h"

namespace Ostrevan {

// A missing collider is only logged; the object stays alive.
void Tripwire::Awake() {
    if (!GetComponent<platform::physics::Collider2D>())
        Log::Error("Tripwire.Awake() no collider on " + Name());
}

void Tripwire::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (Player1::IsPlayer(other) && OnPlayerEnter) OnPlayerEnter();
}

void Tripwire::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (Player1::IsPlayer(other) && OnPlayerExit) OnPlayerExit();
}

}  // namespace Ostrevan
