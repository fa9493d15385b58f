/*
 * Converts points between screen pixels and world units, and gives the main camera its shot once
 * per frame. Cameras enter the run's CameraSystem when enabled and leave it when disabled, so its
 * lists hold plain pointers that depend on that pairing. In the late-update hook the following
 * virtual cameras move first; then the live one's placement and size are copied to the main
 * camera.
 */
#include "platform/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/device/device.h"
#include "platform/scene/game_object.h"

namespace platform::scene {

namespace {

// Turns counter-clockwise for positive degrees: (1, 0) by 90 becomes (0, 1). Zero returns early,
// which keeps the values exact.
Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    const double r = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {static_cast<float>(c * v.x - s * v.y), static_cast<float>(s * v.x + c * v.y)};
}

const device::DeviceInfo& Screen() {
    return device::Device::Current().Info;
}

template <class T>
void Erase(std::vector<T*>& items, T* item) {
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

}  // namespace

// ---- Camera ----

Camera* Camera::Main() {
    return CameraSystem::Current().Main();
}

int Camera::PixelWidth() const {
    return Screen().ScreenWidth;
}

int Camera::PixelHeight() const {
    return Screen().ScreenHeight;
}

float Camera::Aspect() const {
    const int h = PixelHeight();
    // A screen without height counts as square, which avoids a division by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float w = static_cast<float>(std::max(PixelWidth(), 1));
    const float h = static_cast<float>(std::max(PixelHeight(), 1));
    // Maps pixels to -1..1 and then to world units. On a 1920x1080 screen with size 5, x 1176
    // gives 0.225 * 5 * 1.778, which is 2 units right of the centre.
    const Vector2 offset{(screen.x / w * 2 - 1) * OrthographicSize * Aspect(),
                         (screen.y / h * 2 - 1) * OrthographicSize};
    const Transform& t = GetTransform();
    const Vector3 centre = t.Position();
    const Vector2 world = centre.XY() + Rotate(offset, t.Rotation());
    return {world.x, world.y, centre.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    const Vector3 centre = t.Position();
    // Undoes the camera's own turn, the reverse of ScreenToWorldPoint.
    const Vector2 offset = Rotate(world.XY() - centre.XY(), -t.Rotation());
    // A size of 0 is taken as 1, since it is a divisor below.
    const float halfHeight = OrthographicSize != 0 ? OrthographicSize : 1;
    const float w = static_cast<float>(PixelWidth());
    const float h = static_cast<float>(PixelHeight());
    return {(offset.x / (halfHeight * Aspect()) + 1) * 0.5f * w, (offset.y / halfHeight + 1) * 0.5f * h,
            world.z - centre.z};
}

void Camera::OnEnable() {
    CameraSystem::Current().cameras.push_back(this);
}

void Camera::OnDisable() {
    Erase(CameraSystem::Current().cameras, this);
}

// ---- VirtualCamera ----

bool VirtualCamera::IsLive() const {
    return CameraSystem::Current().Live() == this;
}

void VirtualCamera::OnEnable() {
    CameraSystem& system = CameraSystem::Current();
    // Counts up across the run, so enabling a camera again makes it the latest and it wins ties of
    // priority.
    activation = ++system.activations;
    system.virtualCameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    Erase(CameraSystem::Current().virtualCameras, this);
}

// ---- CameraSystem ----

CameraSystem::CameraSystem(core::RunContext& context) : loop(context.Loop()) {
    hook = loop.AddHook(core::Phase::LateUpdate, HookOrder, [this] { Update(); });
}

CameraSystem::~CameraSystem() = default;

CameraSystem& CameraSystem::Current() {
    return core::RunContext::Current().Get<CameraSystem>();
}

Camera* CameraSystem::Main() const {
    // The list is in the order of enabling, so a tagged camera that is switched off and on again
    // goes behind the others.
    for (Camera* c : cameras)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

VirtualCamera* CameraSystem::Live() const {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* v : virtualCameras)
        if (!live || v->Priority > live->Priority ||
            (v->Priority == live->Priority && v->activation > live->activation))
            live = v;
    return live;
}

void CameraSystem::Update() {
    for (VirtualCamera* v : virtualCameras) {
        const Transform* target = v->Follow.Get();
        if (!target) continue;
        Transform& own = v->GetTransform();
        const Vector3 goal = target->Position();
        const Vector3 at = own.Position();
        // Writes the position only when x or y differs, and keeps the camera's own z.
        if (goal.x != at.x || goal.y != at.y) own.SetPosition({goal.x, goal.y, at.z});
    }
    // Chosen after the followers have moved, so the main camera gets this frame's position and
    // does not lag one behind.
    VirtualCamera* live = Live();
    Camera* main = Main();
    if (!live || !main) return;
    Transform& t = main->GetTransform();
    t.SetPosition(live->GetTransform().Position());
    t.SetRotation(live->GetTransform().Rotation());
    main->OrthographicSize = live->OrthographicSize;
}

}  // namespace platform::scene
