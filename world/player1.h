#pragma once
// Player1: the explorer avatar of a location scene (one per scene; a second logs "Multiple instances
// detected" and replaces the first). Its object carries a `CubSkeleton`, a rigid body and the avatar's
// solid collider; its child "CollectionCollider" is the trigger that picks things up.
//
// Who the avatar is: `IsPlayer` (the collider's object is the avatar's own object) and
// `IsCollectionCollider` (it is the avatar's child "CollectionCollider"). With no avatar both are false.
//
// On its first frame the avatar awaits the account's start-up, dresses as the selected cub and follows
// that cub's `OnChanged`. Until it is dressed it does nothing. Then every frame, while the director's
// state is `Exploring` (without a director the avatar stands, as in any other state):
// - a touch that is down, not over the user interface and not lifted sets the walk target to its world
//   point; a target more than 2 units away makes the exploring camera follow the avatar, a nearer one
//   holds the camera still;
// - with no touch down, a contact with a solid collider that is still there drops the target (the walk
//   ends at an obstacle once the finger is lifted; each of several obstacles counts until it is left);
// - the avatar walks at `Speed` toward the target until it is within 1 unit, then drops it; without a
//   target the camera follows the avatar and the axes "Horizontal" and "Vertical" (at most length 1)
//   move it;
// - it loops a walk animation (a swim one in the underwater locations) on track 0 by the movement's
//   main direction (idle below 0.01, ties to the side), facing left or right for the sideways one;
// - the footstep sound, when the ground gave one, plays while the movement is longer than 0.01 and
//   stops otherwise.
// Outside `Exploring` the avatar stands idle with zero velocity and forgets its target.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/contact_handlers.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/scene/vector.h"

namespace Ostrevan {

class Cub;
class CubSkeleton;

class Player1 : public platform::scene::Component,
                public platform::scene::SingleInstance<Player1>,
                public platform::physics::ICollisionHandler {
public:
    /// What the avatar shows; 0 is no member, so the first choice always applies.
    enum class Animation { Idle = 1, Up = 2, Down = 3, Left = 4, Right = 5 };

    // ---- set with the scene ----
    /// Walking speed in world units per second.
    float Speed = 10;
    /// The location's exploring camera; the avatar sets what it follows.
    platform::scene::Handle<platform::scene::VirtualCamera> ExploringCamera;

    static bool IsPlayer(const platform::physics::Collider2D& collider);
    static bool IsCollectionCollider(const platform::physics::Collider2D& collider);

    /// Keeps the avatar's world position for the rest of the run (it outlives the scene): the director
    /// saves it when a hotspot's activity opens. Nothing without an avatar.
    static void SavePosition();
    /// Puts the avatar back at the saved position; nothing when none was saved (or it was the origin).
    static void RestoreSavedPosition();
    /// Puts the avatar back where it stood when it was set up.
    static void RestoreStartPosition();
    /// The footstep sound of the ground the avatar is on; clearing stops the one that was set.
    static void SetMovementSound(std::string name);
    static void ClearMovementSound();

    /// Dresses the avatar anew as the cub.
    void HandleCubChanged(Cub& cub);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(platform::physics::Collider2D& other) override;
    void OnCollisionExit2D(platform::physics::Collider2D& other) override;

private:
    platform::core::Task<> DressAsync();
    platform::scene::Vector2 GetTouchMovement();
    static platform::scene::Vector2 GetKeyboardMovement();
    static Animation GetAnimation(platform::scene::Vector2 movement);
    void ApplyAnimation(Animation animation);
    /// The exploring camera follows the avatar, or nothing.
    void FollowAvatar(bool follow);
    /// The solid collider touches another one that is still there.
    bool IsColliding() const;

    Animation currentAnimation = static_cast<Animation>(0);
    platform::scene::Vector3 startPosition;
    std::string movementSound;
    std::optional<platform::scene::Vector2> touchPosition;
    /// The solid colliders touching the avatar's. A contact that ends because the other collider went
    /// away reports no exit, so one that is gone or inactive no longer counts.
    std::vector<platform::scene::Handle<platform::physics::Collider2D>> contacts;
    bool isDressed = false;
    bool reportedNoDirector = false;
    platform::scene::Handle<platform::scene::GameObject> collectionCollider;
    platform::scene::Handle<CubSkeleton> cubSkeleton;
    platform::scene::Handle<platform::physics::Rigidbody2D> body;
    platform::core::Subscription cubChanged;
};

}  // namespace Ostrevan
