// A trigger zone on the virtual clock with real physics steps: only the avatar's own collider entering
// and leaving it reaches the zone's one listener; its "CollectionCollider" and other bodies raise nothing.

#include "world/tripwire.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "tests/support/test_bench.h"
#include "world/player1.h"
#include "world/testing/bodies.h"

namespace Ostrevan {
namespace {

using platform::physics::BoxCollider2D;
using platform::scene::GameObject;
using platform::scene::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Tripwires : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        // One physics step a frame, so each move is seen at the next frame.
        loop.SetFrameLength(platform::core::MainLoop::FixedStep);
        auto& zoneObject = GameObject::Create("Zone");
        auto& trigger = zoneObject.AddComponent<BoxCollider2D>();
        trigger.Size = {2, 2};
        trigger.IsTrigger = true;
        zone = &zoneObject.AddComponent<Tripwire>();
        Listen("");

        avatar = &world_testing::MakeBareAvatar(Away);
        RunFrames(1);
    }

    /// The zone's owner assigns its actions, tagged so that a replaced listener shows.
    void Listen(const std::string& tag) {
        zone->OnPlayerEnter = [this, tag] { trace.push_back(tag + "enter"); };
        zone->OnPlayerExit = [this, tag] { trace.push_back(tag + "exit"); };
    }
    static GameObject& MakeBody(const std::string& name) { return world_testing::MakeBody(name, Away); }
    void MoveTo(GameObject& object, Vector3 to) {
        object.GetTransform().SetPosition(to);
        RunFrames(1);
    }

    static constexpr Vector3 Away{10, 0, 0};
    Tripwire* zone = nullptr;
    GameObject* avatar = nullptr;
};

TEST_F(Tripwires, TheAvatarsOwnColliderEnteringAndLeavingReachesTheListener) {
    MoveTo(*avatar, {0.5f, 0, 0});
    RunFrames(3);
    EXPECT_THAT(Take(), ElementsAre("enter")) << "staying in the zone raises nothing more";
    MoveTo(*avatar, Away);
    EXPECT_THAT(Take(), ElementsAre("exit"));
}

TEST_F(Tripwires, TheCollectionColliderAndOtherBodiesRaiseNothing) {
    MoveTo(*avatar, {0, -5, 0});  // its "CollectionCollider", 5 above it, in the zone
    MoveTo(*avatar, Away);
    GameObject& ball = MakeBody("Ball");
    MoveTo(ball, {0, 0, 0});
    MoveTo(ball, Away);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Tripwires, ANewAssignmentReplacesTheListenerAndNoneIsSkipped) {
    Listen("new ");
    MoveTo(*avatar, {0, 0, 0});
    EXPECT_THAT(Take(), ElementsAre("new enter"));

    zone->OnPlayerExit = nullptr;
    MoveTo(*avatar, Away);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(Exceptions(), IsEmpty());
}

/// A zone's owner on an object of its own, tracing what its zone tells it.
class ZoneOwner : public platform::scene::Component {
public:
    std::vector<std::string>* trace = nullptr;
    void HandleEnter() { trace->push_back("owner enter"); }
    void HandleExit() { trace->push_back("owner exit"); }
};

TEST_F(Tripwires, AnOwnersListenerReachesItUntilItIsRemovedAndThenDoesNothing) {
    GameObject& ownerObject = GameObject::Create("Owner");
    auto& owner = ownerObject.AddComponent<ZoneOwner>();
    owner.trace = &trace;
    zone->Listen(owner, &ZoneOwner::HandleEnter, &ZoneOwner::HandleExit);
    MoveTo(*avatar, {0, 0, 0});
    MoveTo(*avatar, Away);
    EXPECT_THAT(Take(), ElementsAre("owner enter", "owner exit"));

    platform::scene::Destroy(ownerObject);
    RunFrames(1);
    MoveTo(*avatar, {0, 0, 0});
    MoveTo(*avatar, Away);
    EXPECT_THAT(Take(), IsEmpty()) << "the zone outlives its owner quietly";
    EXPECT_THAT(Exceptions(), IsEmpty());
}

}  // namespace
}  // namespace Ostrevan
