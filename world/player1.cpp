#include "world/player1.h"

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

namespace {

/// The avatar's saved position, kept for the whole run across scene loads.
struct SavedPosition {
    platform::scene::Vector3 value;
};

platform::scene::Vector3& Saved() {
    return platform::core::RunContext::Current().Get<SavedPosition>().value;
}

}  // namespace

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

namespace Ostrevan {

void Player1::SavePosition() {
    if (Player1* inst = Instance()) Saved() = inst->GetTransform().Position();
}

void Player1::RestoreSavedPosition() {
    Player1* inst = Instance();
    const platform::scene::Vector3 saved = Saved();
    // The engine's vector equality: closer than 1e-5 to the origin counts as nothing saved.
    const bool nothingSaved = saved.x * saved.x + saved.y * saved.y + saved.z * saved.z < 1e-10f;
    if (inst && !nothingSaved) inst->GetTransform().SetPosition(saved);
}

}  // namespace Ostrevan
