#pragma once
// Bodies for the trigger tests of the world's components: a kinematic body with a solid circle, and the
// bare explorer avatar (such a body named "Player1" with its trigger child "CollectionCollider" 5 units
// above it), both placed at a point away from what the test sets up.

#include <string>

#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "world/player1.h"

namespace Ostrevan::world_testing {

inline platform::scene::GameObject& MakeBody(const std::string& name, platform::scene::Vector3 at) {
    auto& object = platform::scene::GameObject::Create(name);
    object.GetTransform().SetPosition(at);
    object.AddComponent<platform::physics::CircleCollider2D>().Radius = 0.5f;
    object.AddComponent<platform::physics::Rigidbody2D>().BodyType =
        platform::physics::RigidbodyType2D::Kinematic;
    return object;
}

inline platform::scene::GameObject& MakeBareAvatar(platform::scene::Vector3 at) {
    platform::scene::GameObject& avatar = MakeBody("Player1", at);
    auto& collection = platform::scene::GameObject::Create("CollectionCollider", &avatar);
    collection.GetTransform().SetLocalPosition({0, 5, 0});
    auto& trigger = collection.AddComponent<platform::physics::CircleCollider2D>();
    trigger.Radius = 0.5f;
    trigger.IsTrigger = true;
    avatar.AddComponent<Player1>();
    return avatar;
}

}  // namespace Ostrevan::world_testing
