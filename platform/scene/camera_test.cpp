// Cameras: screen-to-world conversion of the main camera, and virtual cameras that it follows.

#include "platform/scene/camera.h"

#include "platform/device/device.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::scene::testing {
namespace {

// Each test builds its cameras through MakeMain or by hand, and the last one steps the fixture's
// main loop one frame at a time.
class Cameras : public SceneTest {
protected:
    // The tag is what makes Camera::Main() find this camera. The size is half the height of the
    // view, so 5 shows 10 world units from bottom to top.
    Camera& MakeMain(Vector3 position, float size) {
        GameObject& o = GameObject::Create("Main Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition(position);
        Camera& camera = o.AddComponent<Camera>();
        camera.OrthographicSize = size;
        return camera;
    }
};

TEST_F(Cameras, ScreenPointsMapToTheOrthographicViewAndBack) {
    Camera& camera = MakeMain({10, 20, -10}, 5);
    ASSERT_EQ(Camera::Main(), &camera);
    // 1920 x 1080: the view is 10 units high and 10 x 16/9 wide, centred on the camera.
    struct Case {
        Vector3 screen;
        Vector3 world;
    };
    const float halfWidth = 5 * 1920.0f / 1080.0f;
    // Screen z is a distance in front of the camera and is added to its z of -10: 10 gives 0, and
    // 0.3 gives -9.7. Pixel (480, 810) lies a quarter of the way across and three quarters up, so
    // it lands half of halfWidth left of the centre and 2.5 above it.
    const Case cases[] = {
        {{960, 540, 0}, {10, 20, -10}},
        {{0, 0, 10}, {10 - halfWidth, 15, 0}},
        {{1920, 1080, 0.3f}, {10 + halfWidth, 25, -9.7f}},
        {{480, 810, 0}, {10 - halfWidth / 2, 22.5f, -10}},
    };
    for (const Case& k : cases) {
        const Vector3 world = camera.ScreenToWorldPoint(k.screen);
        EXPECT_TRUE(Approximately(world, k.world, 1e-3f)) << world.x << "," << world.y << "," << world.z;
        EXPECT_TRUE(Approximately(camera.WorldToScreenPoint(world), k.screen, 1e-2f));
    }
    // A portrait screen changes the aspect the conversion uses.
    device::Device::Current().Info.ScreenWidth = 1080;
    device::Device::Current().Info.ScreenHeight = 1920;
    // Only the width depends on the aspect: the right edge is now 10 + 2.8125, while the top stays
    // at 20 + 5 = 25.
    EXPECT_TRUE(
        Approximately(camera.ScreenToWorldPoint({1080, 1920, 0}), {10 + 5 * 1080.0f / 1920.0f, 25, -10}));
}

TEST_F(Cameras, OnlyAnActiveCameraTaggedMainCameraIsTheMainCamera) {
    GameObject& other = GameObject::Create("Other");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = MakeMain({}, 5);
    EXPECT_EQ(Camera::Main(), &main);
    // The tag and the component stay in place here, so the object's inactivity alone must hide the
    // camera.
    main.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(Cameras, TheMainCameraTakesTheLiveVirtualCameraWhichFollowsItsTarget) {
    Camera& main = MakeMain({0, 0, -10}, 5);
    GameObject& avatar = GameObject::Create("Avatar");
    avatar.GetTransform().SetPosition({3, 4, 0});
    GameObject& exploringObject = GameObject::Create("ExploringCamera");
    exploringObject.GetTransform().SetPosition({0, 0, -10});
    VirtualCamera& exploring = exploringObject.AddComponent<VirtualCamera>();
    exploring.OrthographicSize = 15;
    exploring.Follow = &avatar.GetTransform();
    GameObject& mapObject = GameObject::Create("MapCamera");
    mapObject.GetTransform().SetPosition({50, -18.75f, -10});
    VirtualCamera& map = mapObject.AddComponent<VirtualCamera>();
    map.OrthographicSize = 56.25f;
    map.Priority = 5;

    loop.RunFrame();
    EXPECT_TRUE(exploring.IsLive());
    // x and y come from the avatar, but z stays at the virtual camera's own -10 instead of the
    // avatar's 0.
    EXPECT_EQ(main.GetTransform().Position(), (Vector3{3, 4, -10}));
    EXPECT_EQ(main.OrthographicSize, 15);

    // The target moves: the camera follows in the same frame; once it follows nothing it holds still.
    avatar.GetTransform().SetPosition({6, 1, 0});
    loop.RunFrame();
    EXPECT_EQ(main.GetTransform().Position(), (Vector3{6, 1, -10}));
    // Follow is cleared before the avatar moves, so the jump to (30, 30) must leave the main
    // camera at (6, 1).
    exploring.Follow = nullptr;
    avatar.GetTransform().SetPosition({30, 30, 0});
    loop.RunFrame();
    EXPECT_EQ(main.GetTransform().Position(), (Vector3{6, 1, -10}));

    // A higher priority takes over; disabling it hands back; among equals the latest activated wins.
    map.Priority = 20;
    loop.RunFrame();
    EXPECT_EQ(main.GetTransform().Position(), (Vector3{50, -18.75f, -10}));
    EXPECT_EQ(main.OrthographicSize, 56.25f);
    // The priority is still 20 at this point, which shows that a disabled virtual camera does not
    // compete at all.
    map.SetEnabled(false);
    loop.RunFrame();
    EXPECT_EQ(main.OrthographicSize, 15);
    // The priority drops to a tie with the exploring camera before map is enabled again, so only
    // the later activation can decide the winner.
    map.Priority = 10;
    map.SetEnabled(true);
    loop.RunFrame();
    EXPECT_TRUE(map.IsLive());
    EXPECT_EQ(main.OrthographicSize, 56.25f);
}

}  // namespace
}  // namespace platform::scene::testing
