// The location director's cutscene notifications as the cub screens send them: raised on the live
// director only, nothing without one or once it is being destroyed, and nothing counted.

#include "world/location_manager.h"

#include <gmock/gmock.h>

#include "avatar/location_cutscenes.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::scene::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A host that records what it hears.
class Host : public platform::scene::Component {
public:
    std::vector<std::string> heard;
    void Opened() { heard.push_back("opened"); }
    void Closed() { heard.push_back("closed"); }
};

class Cutscenes : public testing_support::BenchTest {
protected:
    Host& MakeDirectorWithHost() {
        auto& director = GameObject::Create("LocationManager").AddComponent<LocationManager>();
        auto& host = GameObject::Create("Host").AddComponent<Host>();
        director.CutsceneOpened().Add(&host, &Host::Opened);
        director.CutsceneClosed().Add(&host, &Host::Closed);
        return host;
    }
};

TEST_F(Cutscenes, TheCubScreensNotificationsReachTheLiveDirectorUncounted) {
    // No director has ever been set up: nothing is registered and nothing happens.
    LocationCutscenes::OnCutsceneOpened();
    EXPECT_EQ(LocationCutscenes::Registered(), nullptr);

    Host& host = MakeDirectorWithHost();
    LocationCutscenes::OnCutsceneOpened();
    LocationCutscenes::OnCutsceneOpened();
    LocationCutscenes::OnCutsceneClosed();
    EXPECT_THAT(host.heard, ElementsAre("opened", "opened", "closed"));
}

TEST_F(Cutscenes, ADirectorBeingDestroyedOrGoneHearsNothing) {
    Host& host = MakeDirectorWithHost();
    platform::scene::Destroy(LocationManager::Instance()->GetGameObject());
    LocationManager::OnCutsceneOpened();
    bench.RunFrames(1);
    EXPECT_EQ(LocationManager::Instance(), nullptr);
    LocationCutscenes::OnCutsceneClosed();
    EXPECT_THAT(host.heard, IsEmpty());
}

}  // namespace
}  // namespace Ostrevan
