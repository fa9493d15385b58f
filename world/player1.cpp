#include "world/player1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "avatar/cub_skeleton.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/core/run_context.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/event_system.h"
#include "shell/audio_manager.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "world/location_manager.h"

namespace Ostrevan {

namespace {

/// The pointer that steers the avatar: the first touch; on a desktop without touches, the mouse while its
/// left button is down (lifted in the frame it is released), so a click walks as a tap does.
std::optional<platform::input::Touch> SteeringPointer() {
    using platform::input::Input;
    if (Input::TouchCount() > 0) return Input::GetTouch(0);
    const bool held = Input::GetMouseButton(0);
    if (!held && !Input::GetMouseButtonUp(0)) return std::nullopt;
    platform::input::Touch mouse;
    mouse.fingerId = platform::ui::MousePointerId;
    mouse.position = Input::MousePosition();
    mouse.phase = held ? platform::input::TouchPhase::Moved : platform::input::TouchPhase::Ended;
    return mouse;
}

using platform::scene::Vector2;
using platform::scene::Vector3;

/// The avatar's saved position, kept for the whole run across scene loads.
struct SavedPosition {
    Vector3 value;
};

Vector3& Saved() {
    return platform::core::RunContext::Current().Get<SavedPosition>().value;
}

enum class Facing { Keep, Left, Right };

/// One animation of the avatar: what it loops on land and under water, and which way it then faces.
struct AnimationRow {
    Player1::Animation Animation;
    std::string_view Walk;
    std::string_view Swim;
    Facing Turn;
};

constexpr std::array<AnimationRow, 5> animations{{
    {Player1::Animation::Idle, "buildIdle", "buildSwimIdle", Facing::Keep},
    {Player1::Animation::Up, "buildWalkMainBack1", "buildSwimBack", Facing::Keep},
    {Player1::Animation::Down, "buildWalkMainFront1", "buildSwimFront", Facing::Keep},
    {Player1::Animation::Left, "buildWalkMainSide1", "buildSwimSide", Facing::Left},
    {Player1::Animation::Right, "buildWalkMainSide1", "buildSwimSide", Facing::Right},
}};

/// The locations the avatar swims in.
constexpr std::array<Location, 2> underwater{Location::GreatBarrierReef, Location::Tahiti};

bool IsUnderwater(Location location) {
    for (Location each : underwater)
        if (each == location) return true;
    return false;
}

/// The movement at which the avatar counts as moving: below it stands idle, above it the footsteps play.
constexpr float MovingLength = 0.01f;
/// Within this distance of the target the avatar has arrived.
constexpr float ArrivedDistance = 1;
/// A target farther than this makes the camera follow the avatar.
constexpr float FollowDistance = 2;

}  // namespace

void Player1::Awake() {
    RegisterInstance(*this);
    if (platform::scene::Transform* child = GetTransform().Find("CollectionCollider"))
        collectionCollider = &child->GetGameObject();
    cubSkeleton = GetComponent<CubSkeleton>();
    body = GetComponent<platform::physics::Rigidbody2D>();
    if (!cubSkeleton) Log::Error("Player1.Awake() no CubSkeleton on the avatar");
    if (!body) Log::Error("Player1.Awake() no Rigidbody2D on the avatar");
    startPosition = GetTransform().Position();
}

void Player1::Start() {
    platform::core::Forget(DressAsync());
}

platform::core::Task<> Player1::DressAsync() {
    co_await Auth::StartupTask();
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    // Without a cub to wear, or a skeleton to wear it on, the avatar stays as it is and never walks.
    if (!cub || !cubSkeleton) {
        if (!cub) Log::Error("Player1.Start() no selected cub to dress the avatar");
        co_return;
    }
    cubSkeleton->SetupCub(*cub);
    isDressed = true;
    cubChanged = cub->OnChanged().Subscribe(this, &Player1::HandleCubChanged);
}

void Player1::HandleCubChanged(Cub& cub) {
    if (cubSkeleton) cubSkeleton->SetupCub(cub);
}

void Player1::Update() {
    // Dressing waits for the account's start-up, so this also waits for it.
    if (!isDressed) return;

    const LocationManager* director = LocationManager::Instance();
    if (!director && !reportedNoDirector) {
        reportedNoDirector = true;
        Log::Error("Player1.Update() no LocationManager in the scene");
    }
    if (!director || director->SceneState() != SceneState::Exploring) {
        ApplyAnimation(Animation::Idle);
        if (body) body->SetVelocity(Vector2::Zero());
        touchPosition.reset();
        return;
    }

    // Both are read every frame; the touch wins whenever it moves the avatar.
    const Vector2 touch = GetTouchMovement();
    const Vector2 keys = GetKeyboardMovement();
    const Vector2 movement = touch.Magnitude() > 0 ? touch : keys;
    if (body) body->SetVelocity(movement * Speed);
    ApplyAnimation(GetAnimation(movement));

    if (movementSound.empty()) return;
    if (AudioManager* audio = AudioManager::Instance()) {
        if (movement.Magnitude() > MovingLength)
            audio->PlaySound(movementSound);
        else
            audio->StopSound(movementSound);
    }
}

Vector2 Player1::GetTouchMovement() {
    const Vector2 position = GetTransform().Position().XY();
    if (const std::optional<platform::input::Touch> pointer = SteeringPointer()) {
        const platform::input::Touch& touch = *pointer;
        const bool lifted = touch.phase == platform::input::TouchPhase::Ended ||
                            touch.phase == platform::input::TouchPhase::Canceled;
        const platform::scene::Camera* camera = platform::scene::Camera::Main();
        if (!lifted && camera && !platform::ui::EventSystem::IsPointerOverGameObject(touch.fingerId)) {
            touchPosition = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}).XY();
            FollowAvatar(platform::scene::Distance(*touchPosition, position) > FollowDistance);
        }
    } else if (IsColliding()) {
        touchPosition.reset();
    }

    if (touchPosition) {
        const Vector2 toTarget = *touchPosition - position;
        const float distance = toTarget.Magnitude();
        if (distance > ArrivedDistance) return toTarget / distance;
        touchPosition.reset();
        return Vector2::Zero();
    }
    FollowAvatar(true);
    return Vector2::Zero();
}

Vector2 Player1::GetKeyboardMovement() {
    const Vector2 axes(platform::input::Input::GetAxis("Horizontal"),
                       platform::input::Input::GetAxis("Vertical"));
    const float length = axes.Magnitude();
    return length > 1 ? axes / length : axes;
}

Player1::Animation Player1::GetAnimation(Vector2 movement) {
    if (movement.Magnitude() < MovingLength) return Animation::Idle;
    if (std::abs(movement.y) > std::abs(movement.x)) return movement.y > 0 ? Animation::Up : Animation::Down;
    return movement.x > 0 ? Animation::Right : Animation::Left;
}

void Player1::ApplyAnimation(Animation animation) {
    if (animation == currentAnimation || !cubSkeleton || !cubSkeleton->AnimationState()) return;
    currentAnimation = animation;
    for (const AnimationRow& row : animations) {
        if (row.Animation != animation) continue;
        const bool swims = IsUnderwater(Global::CurrentLocation());
        cubSkeleton->AnimationState()->SetAnimation(0, swims ? row.Swim : row.Walk, true);
        if (row.Turn == Facing::Left) cubSkeleton->FaceLeft();
        if (row.Turn == Facing::Right) cubSkeleton->FaceRight();
    }
}

void Player1::FollowAvatar(bool follow) {
    if (platform::scene::VirtualCamera* camera = ExploringCamera.Get())
        camera->Follow = follow ? &GetTransform() : nullptr;
}

void Player1::OnCollisionEnter2D(platform::physics::Collider2D& other) {
    std::erase_if(contacts, [](const auto& contact) { return !contact; });
    if (std::find(contacts.begin(), contacts.end(), &other) == contacts.end()) contacts.emplace_back(&other);
}

void Player1::OnCollisionExit2D(platform::physics::Collider2D& other) {
    std::erase(contacts, &other);
}

bool Player1::IsColliding() const {
    return std::any_of(contacts.begin(), contacts.end(),
                       [](const auto& contact) { return contact && contact->IsActiveAndEnabled(); });
}

bool Player1::IsPlayer(const platform::physics::Collider2D& collider) {
    const Player1* inst = Instance();
    return inst && &collider.GetGameObject() == &inst->GetGameObject();
}

bool Player1::IsCollectionCollider(const platform::physics::Collider2D& collider) {
    const Player1* inst = Instance();
    return inst && inst->collectionCollider && &collider.GetGameObject() == inst->collectionCollider.Get();
}

void Player1::SavePosition() {
    if (Player1* inst = Instance()) Saved() = inst->GetTransform().Position();
}

void Player1::RestoreSavedPosition() {
    Player1* inst = Instance();
    const Vector3 saved = Saved();
    // The engine's vector equality: closer than 1e-5 to the origin counts as nothing saved.
    const bool nothingSaved = saved.x * saved.x + saved.y * saved.y + saved.z * saved.z < 1e-10f;
    if (inst && !nothingSaved) inst->GetTransform().SetPosition(saved);
}

void Player1::RestoreStartPosition() {
    if (Player1* inst = Instance()) inst->GetTransform().SetPosition(inst->startPosition);
}

void Player1::SetMovementSound(std::string name) {
    if (Player1* inst = Instance()) inst->movementSound = std::move(name);
}

void Player1::ClearMovementSound() {
    Player1* inst = Instance();
    if (!inst) return;
    if (!inst->movementSound.empty())
        if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(inst->movementSound);
    inst->movementSound.clear();
}

}  // namespace Ostrevan
