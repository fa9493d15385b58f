// The location pickups, the pin bounce and the scene sounds, on the virtual clock with real physics
// steps: what moves, what fades and what is heard.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "state/progress/location_data.h"
#include "tests/support/test_bench.h"
#include "world/collection_item.h"
#include "world/hotspot_pin_bounce.h"
#include "world/player1.h"
#include "world/scene_sound_fx.h"
#include "world/testing/bodies.h"

namespace Ostrevan {
namespace {

using platform::media::AudioClip;
using platform::media::AudioLog;
using platform::media::AudioSource;
using platform::physics::BoxCollider2D;
using platform::scene::GameObject;
using platform::scene::SpriteRenderer;
using platform::scene::Vector3;
using testing_support::NowMs;

// Puts sound zones and pickups at fixed spots, moves a plain ball or the avatar onto them, and
// checks what moved, faded or was heard. SetUp parks both bodies at Away, so a test decides each
// entry through MoveTo or CollectAt, which also run the frames in which the contact is noticed.
// Values in the middle of a movement are sampled by At callbacks, queued before RunMs passes their
// time. Sounds are checked by running totals in the AudioLog, and errors by NewErrors, which
// leaves out those of the set-up.
class Pickups : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        SetFrameMs(10);
        // Made inactive, so that the sound list is filled in before the manager is set up.
        auto& sounds = GameObject::Create("AudioManager", nullptr, false);
        sounds.AddComponent<AudioManager>().sounds = {Sound("Splash", AudioClip("Splash", 1.0))};
        sounds.SetActive(true);

        avatar = &world_testing::MakeBareAvatar(Away);
        ball = &MakeBody("Ball");
        // The frame runs before the errors are counted, so one that the avatar logs on its first
        // frame falls within the count and stays out of NewErrors.
        RunFrames(1);
        setUpErrors = Errors().size();  // the bare avatar's own complaint
    }

    /// The errors logged since the set-up.
    std::vector<std::string> NewErrors() const {
        std::vector<std::string> all = Errors();
        return {all.begin() + static_cast<std::ptrdiff_t>(setUpErrors), all.end()};
    }

    static GameObject& MakeBody(const std::string& name) { return world_testing::MakeBody(name, Away); }
    static void AddTrigger(GameObject& object) {
        auto& trigger = object.AddComponent<BoxCollider2D>();
        trigger.Size = {1, 1};
        trigger.IsTrigger = true;
    }
    /// `object` put at `to`, and the physics steps that notice.
    void MoveTo(GameObject& object, Vector3 to) {
        object.GetTransform().SetPosition(to);
        // Four frames of 10 ms. Leaving a zone and entering it again therefore takes 80 ms, far
        // less than the 1 s clips, which is how the tests enter a zone while its sound is still
        // playing.
        RunMs(40);
    }
    /// The avatar placed so that its collection collider (5 above it) is at `to`.
    void CollectAt(Vector3 to) { MoveTo(*avatar, {to.x, to.y - 5, to.z}); }

    /// A pickup at `position` under `parent`, its sprite on a child "Sprite".
    static CollectionItem& MakeItem(GameObject& parent, const std::string& name, Vector3 position,
                                    bool special = false) {
        auto& object = GameObject::Create(name, &parent);
        object.GetTransform().SetPosition(position);
        AddTrigger(object);
        GameObject::Create("Sprite", &object).AddComponent<SpriteRenderer>();
        auto& item = object.AddComponent<CollectionItem>();
        item.IsSpecial = special;
        return item;
    }
    static float AlphaOf(const CollectionItem& item) {
        return item.GetComponentInChildren<SpriteRenderer>(true)->GetColor().a;
    }

    static constexpr Vector3 Away{30, 0, 0};
    GameObject* avatar = nullptr;
    GameObject* ball = nullptr;
    std::size_t setUpErrors = 0;
};

// ---- the pin bounce ----

TEST_F(Pickups, TheBounceRisesTenUnitsInASecondAtAnEvenPaceAndComesBack) {
    auto& pin = GameObject::Create("Pin");
    pin.GetTransform().SetPosition({2, 3, 0});
    pin.AddComponent<HotspotPinBounce>();
    RunFrames(1);
    // The heights below are y 3 plus 10 units a second: 3 + 2.5 = 5.5 at 250 ms, 13 at 1000, back
    // to 3 at 2000, and 8 again at 2500, which shows that the bounce starts over.
    const std::int64_t start = NowMs();
    // Even pace: a quarter of the way up after a quarter of a second (an eased curve is far off).
    std::vector<std::pair<std::int64_t, float>> expected{{250, 5.5f},  {500, 8},  {1000, 13}, {1500, 8},
                                                         {1750, 5.5f}, {2000, 3}, {2500, 8}};
    // A sample that is never taken stays 0, which is more than 0.2 from every expected height, so
    // a callback that did not run fails the check.
    std::vector<float> seen(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        At(start + expected[i].first, [&pin, &seen, i] { seen[i] = pin.GetTransform().Position().y; });
    RunMs(2600);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i].second, 0.2f) << "at " << expected[i].first << " ms";
    EXPECT_FLOAT_EQ(pin.GetTransform().Position().x, 2);
}

// ---- the scene sounds ----

TEST_F(Pickups, AHotspotSoundPlaysForAnyColliderAndNotAgainWhilePlaying) {
    auto& zone = GameObject::Create("Waterfall");
    AddTrigger(zone);
    zone.AddComponent<HotspotSoundFX>().soundClipName = "Splash";
    RunFrames(1);

    MoveTo(*ball, {0, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("Splash"), 1u) << "a body that is not the avatar";
    MoveTo(*ball, Away);
    MoveTo(*ball, {0, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("Splash"), 1u) << "still playing: left alone";
    MoveTo(*ball, Away);
    RunMs(1000);
    MoveTo(*avatar, {0, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("Splash"), 2u) << "the avatar too, once the sound has ended";
}

TEST_F(Pickups, AnEnvironmentSoundLoopsFromSetUpOrPlaysOncePerEntry) {
    // Both objects are put together while inactive: Loop decides at set-up whether the sound
    // starts, so it has to be in place before SetActive.
    auto& loopObject = GameObject::Create("River", nullptr, false);
    AddTrigger(loopObject);
    auto& loopSource = loopObject.AddComponent<AudioSource>();
    auto& looping = loopObject.AddComponent<EnvironmentSoundFX>();
    looping.AudioClip = AudioClip("River", 1.0);
    looping.Loop = true;
    loopObject.SetActive(true);

    auto& onceObject = GameObject::Create("Bird", nullptr, false);
    onceObject.GetTransform().SetPosition({5, 0, 0});
    AddTrigger(onceObject);
    auto& onceSource = onceObject.AddComponent<AudioSource>();
    onceObject.AddComponent<EnvironmentSoundFX>().AudioClip = AudioClip("Chirp", 1.0);
    onceObject.SetActive(true);
    RunFrames(1);

    EXPECT_TRUE(loopSource.IsPlaying());
    EXPECT_FALSE(onceSource.IsPlaying()) << "without Loop nothing plays at set-up";
    // This is 2.5 lengths of the clip, where a sound that does not loop would have stopped after 1
    // s. The count checked below is still 1, so the log counts starts and not rounds of the loop.
    RunMs(2500);
    EXPECT_TRUE(loopSource.IsPlaying()) << "past two lengths of its clip";
    MoveTo(*ball, {0, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("River"), 1u) << "a looping sound is not restarted by an entry";

    MoveTo(*ball, {5, 0, 0});
    EXPECT_TRUE(onceSource.IsPlaying());
    MoveTo(*ball, Away);
    MoveTo(*ball, {5, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("Chirp"), 1u) << "still playing: left alone";
    MoveTo(*ball, Away);
    RunMs(1000);
    EXPECT_FALSE(onceSource.IsPlaying()) << "played once, not looped";
    CollectAt({5, 0, 0});
    EXPECT_EQ(AudioLog::Current().CountOf("Chirp"), 2u);
}

TEST_F(Pickups, AnEnvironmentSoundWithoutAnAudioSourceLogsAndStaysSilent) {
    auto& object = GameObject::Create("Wind", nullptr, false);
    AddTrigger(object);
    object.AddComponent<EnvironmentSoundFX>().AudioClip = AudioClip("Wind", 1.0);
    object.SetActive(true);
    MoveTo(*ball, {0, 0, 0});
    // ElementsAre wants exactly one line, so the set-up and the ball's entry together may report
    // the missing source only once.
    EXPECT_THAT(NewErrors(), ::testing::ElementsAre("EnvironmentSoundFX on Wind has no audio source"));
    EXPECT_EQ(AudioLog::Current().CountOf("Wind"), 0u);
    EXPECT_THAT(Exceptions(), ::testing::IsEmpty());
}

// ---- the pickups ----

TEST_F(Pickups, OnlyTheCollectionColliderPicksUpAnOpaqueItemWhichFliesUpFadesAndRecordsNothing) {
    auto& parent = GameObject::Create("Pickups");
    CollectionItem& shell = MakeItem(parent, "Shell", {0, 0, 0});
    CollectionItem& fading = MakeItem(parent, "Leaf", {4, 0, 0});
    parent.AddComponent<CollectionParent>();
    RunFrames(1);
    LocationData data;
    data.CollectionStatus = {false, false};
    CollectionParent::Startup(data);

    // The ball and then the avatar's body touch the shell. With the avatar at the origin its
    // collection collider is at y 5, clear of the shell's trigger, which is 1 unit high.
    MoveTo(*ball, {0, 0, 0});
    MoveTo(*avatar, {0, 0, 0});  // its own body, not its collection collider
    MoveTo(*ball, Away);
    MoveTo(*avatar, Away);
    EXPECT_TRUE(shell.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(shell), 1);

    auto* sprite = shell.GetComponentInChildren<SpriteRenderer>(true);
    // This puts the avatar itself at y -5, so it is the collection collider that meets the shell
    // while the body stays well below it.
    CollectAt({0, 0, 0});
    // MoveTo ran 40 ms, so 30 ms back is the end of its first frame. Counted from there, the rise
    // ends at 100 ms and the fade at 200 ms.
    const std::int64_t picked = NowMs() - 30;  // the first of the steps that noticed
    EXPECT_EQ(sprite->SortingOrder(), 1);
    float midAlpha = -1;
    At(picked + 150, [&] { midAlpha = AlphaOf(shell); });
    // The clock is now 110 ms after the pickup, just past the rise. The next 200 ms lead to 310
    // ms, past the fade as well, when the item has been made inactive.
    RunMs(80);
    EXPECT_NEAR(shell.GetTransform().Position().y, 2, 0.05f) << "up 2 units over 0.1 s";
    RunMs(200);
    EXPECT_NEAR(midAlpha, 0.5f, 0.15f) << "half-way through the 0.1 s fade that follows";
    EXPECT_FALSE(shell.GetGameObject().ActiveSelf());
    EXPECT_EQ(sprite->SortingOrder(), 0);
    EXPECT_THAT(data.CollectionStatus, ::testing::ElementsAre(false, false)) << "nothing recorded";

    // An item that is not fully opaque is left alone.
    fading.GetComponentInChildren<SpriteRenderer>(true)->SetColor({1, 1, 1, 0.99f});
    CollectAt({4, 0, 0});
    RunMs(300);
    EXPECT_TRUE(fading.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(fading.GetTransform().Position().y, 0);
}

TEST_F(Pickups, TheParentTiltsEachItemByAWholeRandomAngleInItsRange) {
    struct Case {
        bool rotate, flip;
        int min, max;
    };
    // The case that does not rotate is last: it leaves the loop body before the parent is
    // destroyed, and no further case follows that would meet a second parent.
    for (const Case& c : std::vector<Case>{
             {true, false, 90, 120}, {true, true, 90, 120}, {true, true, 10, 13}, {false, true, 90, 120}}) {
        SCOPED_TRACE(::testing::Message()
                     << "rotate " << c.rotate << " flip " << c.flip << " " << c.min << ".." << c.max);
        auto& parentObject = GameObject::Create("Pickups", nullptr, false);
        std::vector<CollectionItem*> items;
        // With 24 draws both signs turn up all but surely, and so does each of the three values of
        // 10..13. They cannot cover the 30 values of 90..120, which is why only the small range is
        // checked for completeness.
        for (int i = 0; i < 24; ++i) items.push_back(&MakeItem(parentObject, fmt::format("Item{}", i), Away));
        auto& parent = parentObject.AddComponent<CollectionParent>();
        parent.RotateItems = c.rotate;
        parent.RotateFlip = c.flip;
        parent.RotateMin = c.min;
        parent.RotateMax = c.max;
        // The range and the two switches are set before this, because the items are tilted while
        // the parent is set up. The angles are read right after, with no frame in between.
        parentObject.SetActive(true);
        int negative = 0;
        std::vector<bool> seen(static_cast<std::size_t>(c.max - c.min));
        for (CollectionItem* item : items) {
            const float angle = item->GetTransform().LocalRotation();
            if (!c.rotate) {
                EXPECT_EQ(angle, 0);
                continue;
            }
            EXPECT_EQ(angle, std::round(angle)) << "whole degrees";
            EXPECT_GE(std::abs(angle), c.min);
            EXPECT_LT(std::abs(angle), c.max) << "the maximum is excluded";
            if (angle < 0) ++negative;
            // The angle's slot within the range: -11 with a minimum of 10 gives 1. An angle below
            // the minimum would wrap round to a huge number, which the size check on the next line
            // keeps out of the vector.
            const auto at = static_cast<std::size_t>(std::abs(angle)) - static_cast<std::size_t>(c.min);
            if (at < seen.size()) seen[at] = true;
        }
        if (!c.rotate) continue;
        if (c.flip) {
            EXPECT_THAT(negative, ::testing::AllOf(::testing::Gt(0), ::testing::Lt(24))) << "either way";
        } else {
            EXPECT_EQ(negative, 0);
        }
        if (c.max - c.min == 3) {
            EXPECT_THAT(seen, ::testing::Each(true)) << "every value of a small range";
        }
        platform::scene::Destroy(parentObject);
        // The frame lets the destruction take effect, so that the next case's parent is not a
        // second instance beside this one.
        RunFrames(1);
    }
}

TEST_F(Pickups, TheUncalledOperationsRefreshByFlagsAndHideOrFadeInSparingSpecialItems) {
    auto& parent = GameObject::Create("Pickups");
    CollectionItem& first = MakeItem(parent, "Shell", Away);
    CollectionItem& second = MakeItem(parent, "Leaf", Away);
    CollectionItem& special = MakeItem(parent, "Totem", Away, true);
    CollectionItem& extra = MakeItem(parent, "Extra", Away);
    parent.AddComponent<CollectionParent>();
    RunFrames(1);
    EXPECT_EQ(extra.Index(), 3) << "its sibling position";

    LocationData data;
    data.CollectionStatus = {false, true, false};
    CollectionParent::Startup(data);
    EXPECT_TRUE(first.GetGameObject().ActiveSelf());
    EXPECT_FALSE(second.GetGameObject().ActiveSelf()) << "collected: hidden";
    EXPECT_TRUE(special.GetGameObject().ActiveSelf());
    EXPECT_TRUE(extra.GetGameObject().ActiveSelf()) << "beyond the flags: left as placed";
    EXPECT_THAT(Warnings(), ::testing::Contains(::testing::HasSubstr("Extra has no collection flag")));

    // Only the caller's data changes here. RefreshItems takes no argument and still has to see the
    // change, so the parent works on this very object, which must outlive the calls.
    data.CollectionStatus = {true, false, false};
    CollectionParent::RefreshItems();
    EXPECT_FALSE(first.GetGameObject().ActiveSelf());
    EXPECT_TRUE(second.GetGameObject().ActiveSelf());

    CollectionParent::HideItems();
    EXPECT_FLOAT_EQ(AlphaOf(second), 0);
    EXPECT_FLOAT_EQ(AlphaOf(extra), 0);
    EXPECT_FLOAT_EQ(AlphaOf(special), 1) << "a special item is never made transparent";

    // At alpha 0.3 a fade would show; at 1 an item that was faded in and one that was left alone
    // would look the same.
    special.GetComponentInChildren<SpriteRenderer>(true)->SetColor({1, 1, 1, 0.3f});
    CollectionParent::FadeInItems();
    const std::int64_t start = NowMs();
    float quarter = -1;
    float half = -1;
    At(start + 125, [&] { quarter = AlphaOf(second); });
    At(start + 250, [&] { half = AlphaOf(second); });
    // The fade takes 0.5 s, so 125 ms is a quarter of it and 250 ms is half. A frame adds 0.02,
    // which makes the tolerance of 0.05 a little over two frames.
    RunMs(600);
    EXPECT_NEAR(quarter, 0.25f, 0.05f);
    EXPECT_NEAR(half, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(AlphaOf(second), 1);
    EXPECT_FLOAT_EQ(AlphaOf(extra), 1);
    EXPECT_FLOAT_EQ(AlphaOf(special), 0.3f) << "nor faded in";
}

TEST_F(Pickups, ASecondParentIsReportedAndReplacesTheFirst) {
    auto& firstObject = GameObject::Create("Pickups");
    CollectionItem& firstItem = MakeItem(firstObject, "Shell", Away);
    firstObject.AddComponent<CollectionParent>();
    auto& secondObject = GameObject::Create("MorePickups");
    CollectionItem& secondItem = MakeItem(secondObject, "Leaf", Away);
    auto& second = secondObject.AddComponent<CollectionParent>();
    RunFrames(1);
    EXPECT_THAT(NewErrors(), ::testing::ElementsAre("Multiple instances detected"));
    EXPECT_EQ(CollectionParent::Instance(), &second);
    // The static works on the current instance, so the second parent's leaf turns transparent and
    // the first parent's shell keeps its alpha.
    CollectionParent::HideItems();
    EXPECT_FLOAT_EQ(AlphaOf(firstItem), 1);
    EXPECT_FLOAT_EQ(AlphaOf(secondItem), 0);
}

}  // namespace
}  // namespace Ostrevan
