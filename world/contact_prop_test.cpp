// Contact props in a scene on the virtual clock: the avatar walks into a prop's trigger, the prop plays
// its event once and then idles; touches during the event, the avatar's collection collider and other
// colliders do nothing.

#include "world/contact_prop.h"

#include <gtest/gtest.h>

#include "platform/content/asset_catalog.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "tests/support/test_bench.h"
#include "world/family_registry.h"
#include "world/player1.h"

namespace Ostrevan {
namespace {

using platform::anim::TrackEntry;
using platform::anim::WorldSkeleton;
using platform::physics::BoxCollider2D;
using platform::physics::CircleCollider2D;
using platform::physics::Rigidbody2D;
using platform::physics::RigidbodyType2D;
using platform::scene::GameObject;
using platform::scene::Vector3;

// The waits in the tests are timed against these lengths: 1 s for the event and 2 s for one round
// of the idle.
constexpr const char* kPropManifest = R"({"label": "CityAll", "skeletons": {"Props": {
  "skins": ["default"], "slots": [],
  "animations": [{"name": "buildEvent", "duration": 1.0}, {"name": "buildIdle", "duration": 2.0}]}}})";

// Sets up the avatar and builds props on request. Props keep their default position, and their 2
// by 2 trigger reaches 1 unit to each side, so the avatar's circle of radius 0.5 overlaps it at x
// = 0.5 and is well clear of it at x = 10.
class ContactProps : public testing_support::BenchTest {
protected:
    void SetUp() override {
        // One physics step a frame, so each move is seen at the next frame.
        bench.Loop().SetFrameLength(platform::core::MainLoop::FixedStep);
        // Added before any prop is made, because PropObject names this manifest's "Props"
        // skeleton.
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(kPropManifest));

        avatar = &GameObject::Create("Player1");
        avatar->GetTransform().SetPosition(Away);
        avatar->AddComponent<CircleCollider2D>().Radius = 0.5f;
        avatar->AddComponent<Rigidbody2D>().BodyType = RigidbodyType2D::Kinematic;
        GameObject& pickup = GameObject::Create("CollectionCollider", avatar);
        pickup.GetTransform().SetLocalPosition({0, 5, 0});
        auto& pickupCollider = pickup.AddComponent<CircleCollider2D>();
        pickupCollider.Radius = 0.5f;
        pickupCollider.IsTrigger = true;
        // Added last, when the avatar's own collider and the child are already in place.
        avatar->AddComponent<Player1>();
    }

    /// A prop as a scene sets it up: its skeleton and trigger, then the class by its registered name.
    GameObject& PropObject(std::string_view className, bool withSkeleton = true) {
        // Created inactive so that Awake waits for SetActive below; ContactProp looks for its
        // skeleton only there, and one added later would be missed.
        GameObject& object = GameObject::Create(std::string(className), nullptr, false);
        if (withSkeleton) object.AddComponent<WorldSkeleton>("Props");
        auto& trigger = object.AddComponent<BoxCollider2D>();
        trigger.Size = {2, 2};
        trigger.IsTrigger = true;
        EXPECT_NE(FamilyRegistry::AddComponent(object, className), nullptr);
        object.SetActive(true);
        return object;
    }
    /// What track 0 of the prop's skeleton plays, and the entry itself.
    static std::string Track0(GameObject& prop, std::shared_ptr<TrackEntry>* entry = nullptr) {
        // Needs a prop built with a skeleton, since the component is used without a test.
        const auto current = prop.GetComponent<WorldSkeleton>()->GetAnimationState().GetCurrent(0);
        if (entry) *entry = current;
        if (!current) return "none";
        return current->AnimationName() + (current->Loop() ? " looping" : " once");
    }
    void MoveAvatar(Vector3 to) {
        avatar->GetTransform().SetPosition(to);
        // One frame carries one physics step, enough for the trigger to notice the new position.
        bench.RunFrames(1);
    }

    static constexpr Vector3 Away{10, 0, 0};
    static constexpr Vector3 OnProp{0.5f, 0, 0};
    GameObject* avatar = nullptr;
};

TEST_F(ContactProps, ATouchPlaysTheEventOnceThenTheIdleLoopsAndTouchesDuringTheEventAreIgnored) {
    GameObject& police = PropObject("Ostrevan::City::Police");
    const ContactProp& prop = *police.GetComponent<ContactProp>();
    bench.RunFrames(3);
    EXPECT_EQ(Track0(police), "none") << "until the first touch the scene's pose stands";

    MoveAvatar(OnProp);
    std::shared_ptr<TrackEntry> event;
    EXPECT_EQ(Track0(police, &event), "buildEvent once");
    EXPECT_TRUE(prop.IsAnimating());

    // These 480 ms and the two one-frame moves bring the event to about 0.52 s, still short of its
    // 1 s end.
    bench.RunMs(480);
    MoveAvatar(Away);
    MoveAvatar(OnProp);  // a second touch half-way through
    std::shared_ptr<TrackEntry> midway;
    EXPECT_EQ(Track0(police, &midway), "buildEvent once");
    // Compares the entries themselves: a restarted event would have the same name but a new entry.
    EXPECT_EQ(midway, event) << "the running event is not restarted";
    EXPECT_NEAR(midway->TrackTime(), 0.52, 0.03);
    EXPECT_TRUE(prop.IsAnimating());

    // Brings the total to just over 1 s, so the event has completed and the idle has only begun.
    bench.RunMs(500);
    EXPECT_EQ(Track0(police), "buildIdle looping") << "the event's completion starts the idle loop";
    EXPECT_FALSE(prop.IsAnimating());

    MoveAvatar(Away);
    // Longer than one 2 s round of the idle, so this also shows that the loop carries on past its
    // own end.
    bench.RunMs(2500);
    EXPECT_EQ(Track0(police), "buildIdle looping") << "leaving does nothing";
    MoveAvatar(OnProp);
    EXPECT_EQ(Track0(police), "buildEvent once") << "the next touch plays the event again";
    EXPECT_TRUE(bench.Exceptions().empty());
}

TEST_F(ContactProps, OnlyTheAvatarsOwnColliderIsATouch) {
    GameObject& swing = PropObject("Ostrevan::City::Swing");
    // The child lands at the prop's centre, while the avatar's own circle reaches up only to y =
    // -4.5, below the trigger's edge at -1.
    MoveAvatar({0, -5, 0});  // its collection collider, 5 above it, on the prop
    bench.RunFrames(2);
    EXPECT_EQ(Track0(swing), "none") << "the collection collider is not the avatar";

    // The avatar leaves first, so that the ball is alone on the prop.
    MoveAvatar(Away);
    GameObject& ball = GameObject::Create("Ball");
    ball.GetTransform().SetPosition(OnProp);
    // Same radius, body type and spot as the avatar's touch, so only the check for the player can
    // tell the two apart.
    ball.AddComponent<CircleCollider2D>().Radius = 0.5f;
    ball.AddComponent<Rigidbody2D>().BodyType = RigidbodyType2D::Kinematic;
    bench.RunFrames(2);
    EXPECT_EQ(Track0(swing), "none") << "nor is any other collider";

    // Shows that this prop does react, so the two "none" results above do not come from a faulty
    // set-up.
    MoveAvatar(OnProp);
    EXPECT_EQ(Track0(swing), "buildEvent once");
}

TEST_F(ContactProps, ClassesOfOneShortNameInTwoLocationsAreTwoClassesAndUnknownNamesAttachNothing) {
    GameObject& city = PropObject("Ostrevan::City::Swing");
    GameObject& serengeti = PropObject("Ostrevan::Serengeti::Swing");
    // Both objects carry the same C++ type and both rows say "swing"; the row's location is what
    // tells them apart.
    EXPECT_EQ(city.GetComponent<ContactProp>()->Row().Location, Location::City);
    EXPECT_EQ(serengeti.GetComponent<ContactProp>()->Row().Location, Location::Serengeti);

    GameObject& stray = GameObject::Create("Stray");
    // The table lists only full names, so the short name matches no row.
    EXPECT_EQ(FamilyRegistry::AddComponent(stray, "Swing"), nullptr);
    EXPECT_EQ(stray.GetComponent<ContactProp>(), nullptr);
    EXPECT_TRUE(bench.LogContains("FamilyRegistry.AddComponent() no class Swing"));
}

TEST_F(ContactProps, APropWithoutASkeletonSaysSoAndIgnoresTouches) {
    GameObject& bare = PropObject("Ostrevan::City::Police", false);
    EXPECT_TRUE(bench.LogContains("Ostrevan::City::Police.Awake() no skeleton for police"));
    MoveAvatar(OnProp);
    // The touch handler returns before it sets the flag; with no animation to complete, nothing
    // would ever clear it.
    EXPECT_FALSE(bare.GetComponent<ContactProp>()->IsAnimating());
    EXPECT_TRUE(bench.Exceptions().empty());
}

}  // namespace
}  // namespace Ostrevan
