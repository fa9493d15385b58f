// Every location scene from its row: the table's invariants; each scene's names against its manifest; each
// scene opened from the globe's card after its content is downloaded, run through its first visit's
// tutorial, its avatar walked into every hotspot zone (the popup shows, the confirm opens the hotspot's
// key) and back from the tenth visit to the cutscene, with nothing missing logged; a scene whose content
// is not on the device refusing to load.

#include "scenes/location_scene.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "avatar/testing/creator_fixture.h"
#include "backend/dlc.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/hotspot_parts.h"
#include "scenes/location_scenes.h"
#include "scenes/scene_parts.h"
#include "state/catalogues/location_constraints.h"
#include "state/catalogues/location_meta.h"
#include "state/cub_store.h"
#include "state/sys_config.h"
#include "world/contact_prop.h"
#include "world/family_registry.h"
#include "world/hotspot_popup.h"
#include "world/location_hosts.h"
#include "world/location_manager.h"
#include "world/star.h"
#include "world/testing/hotspot_paths.h"

namespace Ostrevan::testing {
namespace {

using platform::content::Manifest;
using platform::scene::Distance;
using platform::scene::Vector3;
using Scenes::LocationSceneRow;

const LocationSceneRow& RowOf(Location location) {
    const LocationSceneRow* row = Scenes::FindLocationSceneRow(location);
    if (!row) throw std::runtime_error(fmt::format("no scene row for {}", location));
    return *row;
}

TEST(LocationSceneRows, EveryLocationButTheComingSoonOneHasOneRowInOrderAndItsPlacesAreClearOfEachOther) {
    std::vector<Location> withRows;
    for (const LocationSceneRow& row : Scenes::LocationSceneRows()) withRows.push_back(row.Location);
    std::vector<Location> expected;
    for (const LocationMeta& meta : LocationMeta::Locations())
        if (!meta.IsComingSoon) expected.push_back(meta.Location);
    EXPECT_EQ(withRows, expected);
    EXPECT_EQ(Scenes::FindLocationSceneRow(Location::Galapagos), nullptr);

    // Half the hotspot zone, a star's reach and the host's zone, with the avatar's own reach.
    const float zone = 4, star = 1, host = 5 + 2;
    for (const LocationSceneRow& row : Scenes::LocationSceneRows()) {
        SCOPED_TRACE(ToString(row.Location));
        const auto hotspots = LocationConstraints::Get(row.Location).ValidHotspots;
        ASSERT_EQ(row.HotspotPositions.size(), hotspots.size());
        EXPECT_EQ(row.StarPositions.size(), 24u);
        const HostRow* hostRow = nullptr;
        for (const HostRow& candidate : HostCharacter::Rows())
            if (candidate.ClassName == row.HostClass) hostRow = &candidate;
        ASSERT_NE(hostRow, nullptr) << row.HostClass;
        EXPECT_EQ(hostRow->Location, row.Location);
        EXPECT_GT(Distance(row.HostPosition, row.AvatarStart), host);

        for (std::size_t i = 0; i < row.HotspotPositions.size(); ++i) {
            const Vector3 h = row.HotspotPositions[i];
            EXPECT_LT(std::abs(h.x), 100 - zone);
            EXPECT_LT(std::abs(h.y) + zone + 8, 75) << "the popup stays on the map";
            EXPECT_GT(Distance(h, row.AvatarStart), 2 * zone);
            EXPECT_GT(Distance(h, row.HostPosition), host + zone);
            for (std::size_t j = i + 1; j < row.HotspotPositions.size(); ++j) {
                const Vector3 other = row.HotspotPositions[j];
                EXPECT_TRUE(std::abs(h.x - other.x) > 2 * zone || std::abs(h.y - other.y) > 2 * zone)
                    << ToString(hotspots[i]) << " overlaps " << ToString(hotspots[j]);
            }
            for (const Vector3 s : row.StarPositions)
                EXPECT_TRUE(std::abs(h.x - s.x) > zone + star || std::abs(h.y - s.y) > zone + star)
                    << ToString(hotspots[i]) << " holds a free star";
        }
        std::set<std::pair<float, float>> distinct;
        for (const Vector3 s : row.StarPositions) {
            distinct.emplace(s.x, s.y);
            EXPECT_GT(Distance(s, row.HostPosition), host);
            EXPECT_GT(Distance(s, row.AvatarStart), 2 * star);
        }
        EXPECT_EQ(distinct.size(), row.StarPositions.size());
        EXPECT_FALSE(row.PickupPositions.empty());
        for (const Vector3 p : row.PickupPositions) {
            EXPECT_GT(Distance(p, row.AvatarStart), host);
            EXPECT_GT(Distance(p, row.HostPosition), host);
            for (const Vector3 h : row.HotspotPositions) EXPECT_GT(Distance(p, h), 2 * zone);
            for (const Vector3 s : row.StarPositions) EXPECT_GT(Distance(p, s), 2 * star);
            for (const Scenes::SceneMember& member : row.Members) {
                if (member.Beside) continue;
                EXPECT_GT(Distance(p, member.Position), 2 * zone) << member.ClassName;
            }
        }
        std::set<Hotspot> attracted;
        for (const Scenes::SceneMember& member : row.Members) {
            EXPECT_NE(FamilyRegistry::Find(member.ClassName), nullptr) << member.ClassName;
            if (member.Beside) {
                // A creature stands at its hotspot, one to a hotspot of the location.
                EXPECT_TRUE(LocationConstraints::Get(row.Location).IsValid(*member.Beside))
                    << member.ClassName;
                EXPECT_TRUE(attracted.insert(*member.Beside).second) << member.ClassName;
                continue;
            }
            EXPECT_GT(Distance(member.Position, row.AvatarStart), host);
            EXPECT_GT(Distance(member.Position, row.HostPosition), host);
            for (const Vector3 h : row.HotspotPositions) EXPECT_GT(Distance(member.Position, h), 2 * zone);
        }
    }
}

/// A scene's own manifest (the built-in one for a built-in location) and the built-in one beside it.
struct SceneManifests {
    Manifest own;
    Manifest builtin;

    explicit SceneManifests(Location location) {
        const auto assets = testing_support::SourceRoot() / "assets";
        builtin = Manifest::Load(assets / "Builtin" / "manifest.json");
        own = LocationMeta::IsContentBuiltIn(location)
                  ? builtin
                  : Manifest::Load(assets / Dlc::ContentLabel(location) / "manifest.json");
    }
    bool HasSound(const std::string& name) const {
        return own.Sounds.contains(name) || builtin.Sounds.contains(name);
    }
};

void ExpectAnimations(const Manifest& manifest, std::string_view skeleton,
                      std::initializer_list<std::string_view> animations) {
    const auto found = manifest.Skeletons.find(skeleton);
    ASSERT_NE(found, manifest.Skeletons.end()) << skeleton;
    for (std::string_view animation : animations)
        if (!animation.empty()) {
            EXPECT_NE(found->second.FindAnimation(animation), nullptr) << skeleton << " " << animation;
        }
}

// A downloaded scene takes what is its own from its label, never the built-in Rainforest's: a name shared
// by every location scene must be in the label itself; the shared sounds resolve in the built-in label.
TEST(LocationSceneAssets, EveryNameAScenesPartsLookUpIsInItsOwnManifestOrTheBuiltInOne) {
    for (const LocationSceneRow& row : Scenes::LocationSceneRows()) {
        SCOPED_TRACE(ToString(row.Location));
        const SceneManifests manifests(row.Location);
        const Manifest& own = manifests.own;
        for (const std::string& sound : Scenes::LocationSceneSounds(row))
            EXPECT_TRUE(manifests.HasSound(sound)) << sound;
        for (const char* sound : {"Music", "HostKeepExploring", "Tunnel-01-MyNameIs", "Tunnel-02-YouAreNowIn",
                                  "Tunnel-03-TapTheMap", "Tunnel-04-FindTheHotspots",
                                  "Tunnel-05-CollectingStars", "Tunnel-06-LearnAbout"})
            EXPECT_TRUE(own.Sounds.contains(sound)) << sound;
        for (const char* sound : {"Tunnel-01-MyNameIs", "Tunnel-06-LearnAbout", "HostKeepExploring"}) {
            ASSERT_TRUE(own.Sounds.contains(sound));
            EXPECT_FALSE(own.Sounds.find(sound)->second.Text.empty()) << sound;
        }
        for (Hotspot hotspot : LocationConstraints::Get(row.Location).ValidHotspots) {
            EXPECT_TRUE(own.Sounds.contains(fmt::format("Hotspot{}", hotspot))) << ToString(hotspot);
            for (int i = 1; i <= 2; ++i)
                EXPECT_TRUE(own.Sprites.contains(fmt::format("{}Picture{}", hotspot, i)))
                    << ToString(hotspot);
        }
        EXPECT_TRUE(own.Sprites.contains(row.MapSprite));
        EXPECT_TRUE(own.Sprites.contains(fmt::format("{}Pickup", row.Location)));

        for (const HostRow& host : HostCharacter::Rows()) {
            if (host.ClassName != row.HostClass) continue;
            ExpectAnimations(own, host.SkeletonName,
                             {host.Idle, host.Talk, host.SecondTalk, host.AmbientLoops[0],
                              host.AmbientLoops[1], host.TouchIdle});
            for (std::string_view zone : host.Zone()) ExpectAnimations(own, host.SkeletonName, {zone});
        }
        ExpectAnimations(own, row.Cutscene.HostSkeleton,
                         {row.Cutscene.IdleAnimation, row.Cutscene.MouthAnimation});
        for (std::string_view line : row.Cutscene.Lines) EXPECT_TRUE(own.Sounds.contains(line)) << line;
        EXPECT_TRUE(manifests.HasSound(std::string(row.Cutscene.Instruction)));
        // The contact props draw the skeleton their member names; the other families name theirs in their
        // rows, which their own tests check against the same manifests.
        for (const Scenes::SceneMember& member : row.Members)
            if (!member.Skeleton.empty())
                ExpectAnimations(own, member.Skeleton,
                                 {ContactProp::EventAnimation, ContactProp::IdleAnimation});
    }
}

const std::string Globe = "Canvas/ViewManager/LocationSelectorView";

class LocationSceneFromGlobe : public CreatorScreensTest {
protected:
    void SetUp() override {
        CreatorScreensTest::SetUp();
        WriteDeviceCubs({{"Mia", 0}});
        Start("IntroVideoView");
        SysConfig::OnFeatureModalShown();
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        ViewManager::OpenViewFade("LocationSelectorView", nullptr);
        WaitUncovered("LocationSelectorView");
    }

    static std::string PinPath(Location location) {
        return fmt::format("{}/Earth/Mask/Content/{}Pin", Globe, location);
    }
    static bool IsActive(const std::string& scene) {
        return platform::scene::SceneManager::GetActiveScene().Name() == scene;
    }
    /// Frames until `scene` is active with its HUD uncovered.
    void WaitForLocationView(const std::string& scene) {
        ASSERT_TRUE(RunUntil(
            [&] {
                return IsActive(scene) && ShownViews() == std::vector<std::string>{"LocationView"} &&
                       !Navigator().IsSwitching();
            },
            20'000))
            << scene;
        RunFrames(2);
    }
    /// The globe turns: a pin is clicked once it has come round to the middle of the globe's face.
    void ClickPinOnTheFace(Location location) {
        const std::string pin = PinPath(location);
        const auto nearTheMiddle = [&] {
            return Shown(pin) &&
                   std::abs(platform::ui::UiDriver::ScreenPosition(pin).x -
                            platform::ui::UiDriver::ScreenPosition(Globe + "/Earth/Mask").x) < 150;
        };
        ASSERT_TRUE(RunUntil(nearTheMiddle, 120'000)) << pin;
        driver.Click(pin);
    }
    /// The globe's road: a location whose content is not on the device downloads at the pin's first tap;
    /// the next tap opens the card, whose submit opens the scene.
    void OpenFromTheGlobe(Location location) {
        LocationDlc& dlc = Dlc::GetLocationDlc(location);
        if (dlc.Status() == DlcStatus::Ready) {
            ClickPinOnTheFace(location);
            ASSERT_TRUE(RunUntil([&] { return dlc.Status() == DlcStatus::Complete; }, 30'000));
            RunMs(1000);
        }
        ClickPinOnTheFace(location);
        RunMs(800);
        driver.Click(Globe + "/EarthModal/Container/Controls/SubmitButton");
        WaitForLocationView(Scenes::LocationSceneKey(location));
    }
    /// Every key a hotspot of `location` opens, with a stand-in activity scene carried like the real ones:
    /// its configuration, a navigator with one view and the location transitions it is uncovered by.
    static void RegisterActivityStandIns(Location location) {
        for (Hotspot hotspot : LocationConstraints::Get(location).ValidHotspots) {
            const std::string key = ActivityKey(location, hotspot);
            if (platform::scene::SceneManager::HasScene(key)) continue;
            Scenes::RegisterLocationContentScene(location, key, [location](platform::scene::Scene&) {
                Scenes::MakeSceneConfig(location);
                Scenes::MakeMainCamera();
                auto& canvas = Scenes::MakeRootCanvas("Canvas", Scenes::SortingOrders::Views);
                ViewManager& navigator = Scenes::MakeNavigator(canvas, "ActivityView", false);
                Scenes::MakeView("ActivityView", navigator.GetGameObject());
                Scenes::MakeFadeTransition("FadeTransition", navigator.GetGameObject());
                Scenes::MakeLocationTransitions(navigator.GetGameObject());
            });
        }
    }
    static std::string ActivityKey(Location location, Hotspot hotspot) {
        return hotspot == Hotspot::Video || hotspot == Hotspot::Animals
                   ? fmt::format("{}/Video", location)
                   : Scenes::ActivitySceneKey(location, hotspot);
    }
};

class LocationScene : public LocationSceneFromGlobe, public ::testing::WithParamInterface<Location> {};

std::vector<Location> LocationsWithScenes() {
    std::vector<Location> out;
    for (const LocationSceneRow& row : Scenes::LocationSceneRows()) out.push_back(row.Location);
    return out;
}

TEST_P(LocationScene, OpensFromTheGlobeAndEveryHotspotZoneShowsItsPopupAndOpensItsKey) {
    const Location location = GetParam();
    const LocationSceneRow& row = RowOf(location);
    const std::string sceneKey = Scenes::LocationSceneKey(location);
    RegisterActivityStandIns(location);
    ASSERT_NO_FATAL_FAILURE(OpenFromTheGlobe(location));

    // The host of the row on the director's host object, speaking the first visit's tutorial to its end.
    HostCharacter* host = HostCharacter::Instance(row.HostClass);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(LocationManager::Instance()->Host(), host);
    EXPECT_TRUE(row.HostClass.ends_with("::" + host->GetGameObject().Name()));
    ASSERT_TRUE(RunUntil([&] { return host->IsZoneEnabled(); }, 40'000)) << "the tutorial ends";
    for (const char* line :
         {"Tunnel-01-MyNameIs", "Tunnel-02-YouAreNowIn", "Tunnel-03-TapTheMap", "Tunnel-04-FindTheHotspots",
          "Tunnel-05-CollectingStars", "Tunnel-06-LearnAbout"})
        EXPECT_THAT(PlaysSince(0), ::testing::Contains(::testing::EndsWith(std::string(" ") + line)));
    EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Exploring);
    EXPECT_EQ(Object("StarParent").GetComponentsInChildren<Star>(false).size(), 24u);

    // A pickup flies off when the avatar walks over it.
    ASSERT_EQ(Object("CollectionParent").GetTransform().ChildCount(), row.PickupPositions.size());
    Object("Player1").GetTransform().SetPosition(row.PickupPositions[0]);
    RunMs(1500);
    EXPECT_FALSE(Shown("CollectionParent/Item0"));
    EXPECT_TRUE(Shown("CollectionParent/Item1"));
    Object("Player1").GetTransform().SetPosition(row.AvatarStart);
    RunMs(100);

    // Every creature stands with its hotspot and every prop under "Members"; the avatar visits each prop.
    for (const Scenes::SceneMember& member : row.Members) {
        const std::string name(ShortClassName(member.ClassName));
        SCOPED_TRACE(name);
        if (member.Beside) {
            EXPECT_EQ(HotspotPath(*member.Beside), fmt::format("Hotspots/{}/{}", name, *member.Beside));
            continue;
        }
        EXPECT_TRUE(Shown("Members/" + name));
        if (member.Skeleton.empty()) {
            Object("Player1").GetTransform().SetPosition(member.Position);
            RunMs(100);
            Object("Player1").GetTransform().SetPosition(row.AvatarStart);
            RunMs(100);
            continue;
        }
        // The contact props answer the avatar's touch.
        auto* skeleton = Object("Members/" + name).GetComponent<platform::anim::WorldSkeleton>();
        ASSERT_NE(skeleton, nullptr);
        Object("Player1").GetTransform().SetPosition(member.Position);
        RunMs(100);
        const auto touched = skeleton->GetAnimationState().GetCurrent(0);
        ASSERT_NE(touched, nullptr);
        EXPECT_EQ(touched->AnimationName(), ContactProp::EventAnimation);
        Object("Player1").GetTransform().SetPosition(row.AvatarStart);
        RunMs(100);
    }

    // A downloaded scene's own sounds play from its label's files, the shared ones from the built-in label.
    const auto music = platform::content::AssetCatalog::Current().SoundFile("Music");
    if (LocationMeta::IsContentBuiltIn(location))
        EXPECT_FALSE(music.has_value()) << "the built-in label has no sound files in a test";
    else
        EXPECT_THAT(music.value_or("").generic_string(), ::testing::HasSubstr(Dlc::ContentLabel(location)));
    EXPECT_FALSE(platform::content::AssetCatalog::Current().SoundFile("StarPickup").has_value());

    // Ten visits bring the cutscene on the tenth return; a location with fewer hotspots visits its first
    // ones again.
    const auto hotspots = LocationConstraints::Get(location).ValidHotspots;
    const std::size_t visits = std::max<std::size_t>(hotspots.size(), 10);
    for (std::size_t visit = 0; visit < visits; ++visit) {
        const Hotspot hotspot = hotspots[visit % hotspots.size()];
        SCOPED_TRACE(fmt::format("visit {}: {}", visit + 1, hotspot));
        const std::string path = HotspotPath(hotspot);
        const std::string popup = path + "/HotspotPin/HotspotPopup";
        const Vector3 zone = row.HotspotPositions[visit % hotspots.size()];
        if (visit >= hotspots.size()) {
            // A hotspot stays triggered after its visit until the avatar walks out of its zone.
            Object("Player1").GetTransform().SetPosition(zone);
            RunMs(100);
            Object("Player1").GetTransform().SetPosition(row.AvatarStart);
            RunMs(100);
        }
        Object("Player1").GetTransform().SetPosition(zone);
        ASSERT_TRUE(RunUntil([&] { return Shown(popup) && Alpha(popup + "/Canvas") == 1; }, 3000));
        EXPECT_EQ(TextOf(popup + "/Canvas/Content/Title"), HotspotPopup::GetTitleText(hotspot));
        EXPECT_TRUE(
            Logged(testing_support::Info(fmt::format("HotspotController.PlayAudio() Hotspot{}", hotspot))));
        RunMs(300);
        driver.Click(popup + "/Canvas/Button");
        const std::string key = ActivityKey(location, hotspot);
        ASSERT_TRUE(RunUntil([&] { return IsActive(key); }, 10'000)) << key;

        // The activity goes back to the location scene, as every activity does.
        ViewManager::OpenScene(sceneKey);
        WaitForLocationView(sceneKey);
        if (visit + 1 == 10) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    return Shown("Canvas/CutsceneModal/Cards") && Alpha("Canvas/CutsceneModal/Cards") == 1;
                },
                15'000));
            RunMs(1000);
            driver.Click("Canvas/CutsceneModal/Cards/EnvCard");
            ASSERT_TRUE(RunUntil([] { return !Shown("Canvas/CutsceneModal"); }, 3000));
            EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Exploring);
        }
    }

    // Back at the globe and into the built-in Rainforest: the downloaded label's sounds are not its.
    ViewManager::OpenScene(std::string(Scenes::UISceneName), "LocationSelectorView");
    WaitUncovered("LocationSelectorView");
    ViewManager::OpenScene(Scenes::LocationSceneKey(Location::Rainforest));
    WaitForLocationView(Scenes::LocationSceneKey(Location::Rainforest));
    EXPECT_FALSE(platform::content::AssetCatalog::Current().SoundFile("Music").has_value());

    EXPECT_THAT(Errors(), ::testing::IsEmpty());
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), ::testing::IsEmpty());
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning), ::testing::IsEmpty());
    EXPECT_THAT(Exceptions(), ::testing::IsEmpty());
}

// Every downloadable location: its scene refuses to open before its content is on the device, and the
// globe stays usable.
TEST_F(LocationSceneFromGlobe, ASceneWhoseContentIsNotOnTheDeviceRefusesToLoadWithAClearError) {
    for (const LocationSceneRow& row : Scenes::LocationSceneRows()) {
        if (LocationMeta::IsContentBuiltIn(row.Location)) continue;
        const std::string key = Scenes::LocationSceneKey(row.Location);
        SCOPED_TRACE(key);
        ViewManager::OpenScene(key);
        RunMs(1000);
        EXPECT_TRUE(IsActive(std::string(Scenes::UISceneName)));
        EXPECT_FALSE(Navigator().IsSwitching());
        EXPECT_EQ(ShownViews(), std::vector<std::string>{"LocationSelectorView"});
        const std::string needs = fmt::format("needs content '{}'", Dlc::ContentLabel(row.Location));
        EXPECT_THAT(Errors(), ::testing::Contains(
                                  ::testing::AllOf(::testing::HasSubstr(key), ::testing::HasSubstr(needs))));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLocation, LocationScene, ::testing::ValuesIn(LocationsWithScenes()),
                         [](const ::testing::TestParamInfo<Location>& info) { return ToString(info.param); });

}  // namespace
}  // namespace Ostrevan::testing
