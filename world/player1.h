#pragma once
// Player1: the explorer avatar of a location scene (one per scene; a second logs "Multiple instances
// detected" and replaces the first). This part of it answers who the avatar is: `IsPlayer` (the
// collider's object is the avatar's own object) and `IsCollectionCollider` (it is the avatar's child
// "CollectionCollider", found when the avatar is set up). With no avatar in the scene both are false.
// Walking, the animations, the footstep sound and the saved positions join it with the location scene.

#include "platform/physics/collider_2d.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/scene/vector.h"

namespace Ostrevan {

class Player1 : public platform::scene::Component, public platform::scene::SingleInstance<Player1> {
public:
    static bool IsPlayer(const platform::physics::Collider2D& collider);
    static bool IsCollectionCollider(const platform::physics::Collider2D& collider);

    /// Keeps the avatar's world position for the rest of the run (it outlives the scene): the director
    /// saves it when a hotspot's activity opens. Nothing without an avatar.
    static void SavePosition();
    /// Puts the avatar back at the saved position; nothing when none was saved (or it was the origin).
    static void RestoreSavedPosition();

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::scene::GameObject> collectionCollider;
};

}  // namespace Ostrevan
