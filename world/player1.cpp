#include "world/player1.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

void Player1::Awake() {
    RegisterInstance(*this);
    if (platform::scene::Transform* child = GetTransform().Find("CollectionCollider"))
        collectionCollider = &child->GetGameObject();
}

bool Player1::IsPlayer(const platform::physics::Collider2D& collider) {
    const Player1* inst = Instance();
    return inst && &collider.GetGameObject() == &inst->GetGameObject();
}

bool Player1::IsCollectionCollider(const platform::physics::Collider2D& collider) {
    const Player1* inst = Instance();
    return inst && inst->collectionCollider && &collider.GetGameObject() == inst->collectionCollider.Get();
}

}  // namespace Ostrevan
