#pragma once
// Tripwire: a trigger zone that tells its one listener when the explorer avatar's own collider enters
// and leaves it (`Player1::IsPlayer`: the avatar's "CollectionCollider" and every other collider raise
// nothing). The owner assigns `OnPlayerEnter` and `OnPlayerExit` when it is set up, replacing whatever
// was there; an unassigned action is skipped. The zone's object carries its trigger collider.

#include <functional>

#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"

namespace Ostrevan {

class Tripwire : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    std::function<void()> OnPlayerEnter;
    std::function<void()> OnPlayerExit;

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;
};

}  // namespace Ostrevan
