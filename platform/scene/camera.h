#pragma once
// Cameras. A Camera is an orthographic view of the world centred on its object: it shows
// 2 x OrthographicSize world units of height and that times the screen's aspect of width. The main
// camera is the first active and enabled camera whose object is tagged "MainCamera". Screen points are
// pixels from the bottom-left of the device screen (platform::device).
//
// A VirtualCamera is a shot the main camera can take: an orthographic size, a priority and an optional
// follow target. After the components' LateUpdate of each frame, every active and enabled virtual camera
// with a follow target moves its own object to the target's x and y (keeping its z; no damping), and the
// main camera takes the position, rotation and orthographic size of the live virtual camera: the one of
// highest priority, and of those the one activated last. Without a live virtual camera the main camera
// keeps its own placement. A virtual camera that follows nothing holds still.

#include <cstdint>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/scene/vector.h"

namespace platform::scene {

class CameraSystem;

class Camera : public Component {
public:
    /// Half the height of the view, in world units.
    float OrthographicSize = 5;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    /// The colour the view is cleared to before anything is drawn.
    Color BackgroundColor = Color::Black();

    /// The main camera, or null.
    static Camera* Main();

    /// Screen width over height.
    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    /// A screen point (pixels, z = distance in front of the camera) to a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// A world point to a screen point (z = its distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class VirtualCamera : public Component {
public:
    float OrthographicSize = 10;
    int Priority = 10;
    /// The transform the camera follows; empty: it holds still.
    Handle<Transform> Follow;

    /// True while it is the shot the main camera takes.
    bool IsLive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    std::uint64_t activation = 0;
};

/// The per-run camera state (RunContext::Get): the registered cameras and the late-frame hook that moves
/// the virtual cameras and the main camera.
class CameraSystem {
public:
    /// The hook's order in the LateUpdate phase, after the components' LateUpdate.
    static constexpr int HookOrder = 100;

    explicit CameraSystem(core::RunContext& context);
    ~CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    static CameraSystem& Current();

    Camera* Main() const;
    /// The virtual camera of highest priority (the latest activated among equals), or null.
    VirtualCamera* Live() const;
    /// Moves the following virtual cameras and the main camera now (the hook's body).
    void Update();

private:
    friend class Camera;
    friend class VirtualCamera;

    core::MainLoop& loop;
    core::Subscription hook;
    std::vector<Camera*> cameras;
    std::vector<VirtualCamera*> virtualCameras;
    std::uint64_t activations = 0;
};

}  // namespace platform::scene
