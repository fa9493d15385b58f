#pragma once
// Tripwire: a trigger zone that tells its one listener when the explorer avatar's own collider enters
// and leaves it (`Player1::IsPlayer`: the avatar's "CollectionCollider" and every other collider raise
// nothing). The owner assigns `OnPlayerEnter` and `OnPlayerExit` when it is set up, replacing whatever
// was there; an unassigned action is skipped. The zone's object carries its trigger collider.

#include <functional>

#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

class Tripwire : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    std::function<void()> OnPlayerEnter;
    std::function<void()> OnPlayerExit;

    /// Assigns both actions to `owner`'s handlers, replacing the earlier listener. The zone may outlive
    /// its owner on an object of its own, so the actions do nothing once the owner has been removed.
    template <class Owner>
    void Listen(Owner& owner, void (Owner::*enter)(), void (Owner::*exit)()) {
        const platform::scene::Handle<Owner> self(&owner);
        OnPlayerEnter = [self, enter] {
            if (Owner* alive = self.Get()) (alive->*enter)();
        };
        OnPlayerExit = [self, exit] {
            if (Owner* alive = self.Get()) (alive->*exit)();
        };
    }

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;
};

}  // namespace Ostrevan
