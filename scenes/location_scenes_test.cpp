// Where a location's scenes are registered follows the location table: built-in locations by name,
// every other one with its content label; such a scene opens only once its label is on the device. Every
// hotspot a location holds opens a scene key the director asks for, registered with its location's
// content, or listed here as still to come.

#include "scenes/location_scenes.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string_view>

#include "backend/dlc.h"
#include "platform/content/content_delivery.h"
#include "scenes/scenes.h"
#include "shell/testing/shell_fixture.h"
#include "shell/view_manager.h"
#include "state/catalogues/location_constraints.h"
#include "state/catalogues/location_meta.h"
#include "tests/support/test_bench.h"
#include "world/testing/location_scene_fixture.h"

namespace Ostrevan::Scenes {
namespace {

using ::testing::ElementsAre;

class LocationScenes : public testing_support::BenchTest {};

// Registers six sample keys and reads each back from the scene manager, which finds a scene by key
// whichever of the two ways it was registered.
TEST_F(LocationScenes, KeysAndLabelsFollowTheLocationTable) {
    // An empty `label` is what a scene registered by name must report.
    struct Case {
        Location location;
        std::string key;
        std::string label;
    };
    // The keys come from the functions under test, so the literals below pin their text. The
    // Arctic row asks for `Animals` and must get the shared video key; the Great Barrier Reef row
    // names `Video` directly.
    const Case cases[] = {
        {Location::Rainforest, LocationSceneKey(Location::Rainforest), ""},
        {Location::Rainforest, ActivitySceneKey(Location::Rainforest, Hotspot::Literacy), ""},
        {Location::City, LocationSceneKey(Location::City), "CityAll"},
        {Location::GreatBarrierReef, ActivitySceneKey(Location::GreatBarrierReef, Hotspot::Video),
         "GreatBarrierReefAll"},
        {Location::Arctic, HotspotSceneKey(Location::Arctic, Hotspot::Animals), "ArcticAll"},
        {Location::Tahiti, HotspotSceneKey(Location::Tahiti, Hotspot::WheresQuorble), "TahitiAll"},
    };
    EXPECT_EQ(cases[0].key, "Rainforest/RainforestScene");
    EXPECT_EQ(cases[1].key, "Rainforest/Literacy");
    EXPECT_EQ(cases[2].key, "City/CityScene");
    EXPECT_EQ(cases[3].key, "GreatBarrierReef/Video");
    EXPECT_EQ(cases[4].key, "Arctic/Video");
    EXPECT_EQ(cases[5].key, "Tahiti/WheresQuorble");
    for (const Case& c : cases) {
        // An empty builder is enough, because only the registration is read and no scene is
        // opened.
        RegisterLocationContentScene(c.location, c.key, [](platform::scene::Scene&) {});
        const platform::scene::SceneInfo* info = platform::scene::SceneManager::FindScene(c.key);
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->Label, c.label) << c.key;
    }
}

// ---- the hotspots' scene keys ----

// The activity scenes not built yet. The list only shrinks: a key on it that becomes registered fails the
// test until it is taken off, and a hotspot's key that is missing without being listed fails it too.
constexpr std::string_view StillToCome[] = {
    "Rainforest/Literacy",
    "Rainforest/Numeracy",
    "Rainforest/Creativity",
    "Rainforest/Soundboard",
    "Rainforest/Comic1",
    "Rainforest/Comic2",
    "Rainforest/MySchool",
    "Rainforest/Video",
    "Arctic/Literacy",
    "Arctic/Numeracy",
    "Arctic/WordBank",
    "Arctic/DotToDot",
    "Arctic/Comic1",
    "Arctic/Comic2",
    "Arctic/Pictures",
    "Arctic/Video",
    "Arctic/Soundboard",
    "City/Literacy",
    "City/Numeracy",
    "City/Soundboard",
    "City/Jigsaw",
    "City/Comic1",
    "City/Comic2",
    "City/Pictures",
    "City/MySchool",
    "City/Video",
    "City/RunnerGame",
    "GreatBarrierReef/Literacy",
    "GreatBarrierReef/Numeracy",
    "GreatBarrierReef/Creativity",
    "GreatBarrierReef/Soundboard",
    "GreatBarrierReef/DotToDot",
    "GreatBarrierReef/Jigsaw",
    "GreatBarrierReef/Colouring",
    "GreatBarrierReef/Video",
    "Serengeti/Literacy",
    "Serengeti/Numeracy",
    "Serengeti/DotToDot",
    "Serengeti/Soundboard",
    "Serengeti/Quiz",
    "Serengeti/Colouring",
    "Serengeti/Comic1",
    "Serengeti/Song",
    "Serengeti/BeatTheClock",
    "NewYorkCity/Literacy",
    "NewYorkCity/Numeracy",
    "NewYorkCity/Creativity",
    "NewYorkCity/Soundboard",
    "NewYorkCity/BeatTheClock",
    "NewYorkCity/DragAndDrop",
    "NewYorkCity/MemoryCards",
    "NewYorkCity/LetterTrace",
    "NewYorkCity/Comic1",
    "Tahiti/Literacy",
    "Tahiti/Quiz",
    "Tahiti/Colouring",
    "Tahiti/Comic1",
    "Tahiti/BeatTheClock",
    "Tahiti/Soundboard",
    "Tahiti/Song",
    "Tahiti/Creativity",
    "Tahiti/Numeracy",
    "Tahiti/WheresQuorble",
    "Tahiti/Video",
};

// Checks the table and the list in both directions: each valid hotspot's key is either registered
// or listed, never both, and each listed key belongs to some hotspot.
TEST_F(LocationScenes, EveryValidHotspotHasASceneWithItsLocationsContentOrIsStillToCome) {
    RegisterScenes();
    const std::set<std::string, std::less<>> toCome(std::begin(StillToCome), std::end(StillToCome));
    // The set drops duplicates, so a smaller size than the array's means a repeated entry.
    EXPECT_EQ(toCome.size(), std::size(StillToCome)) << "a key is listed twice";
    // The transparent comparator lets the last loop look up a `string_view` without building a
    // string.
    std::set<std::string, std::less<>> keys;
    for (const LocationConstraints& row : LocationConstraints::Contraints()) {
        for (Hotspot hotspot : row.ValidHotspots) {
            const std::string key = HotspotSceneKey(row.Location, hotspot);
            // Recorded before the branch below, so listed and registered keys both count in the
            // final check. A location with both `Video` and `Animals` adds its video key once.
            keys.insert(key);
            const platform::scene::SceneInfo* info = platform::scene::SceneManager::FindScene(key);
            if (toCome.contains(key)) {
                EXPECT_EQ(info, nullptr) << key << " is registered now: take it off the list";
                continue;
            }
            // Fatal, because `info` is dereferenced next; the first unlisted, unregistered key
            // therefore ends the test.
            ASSERT_NE(info, nullptr) << key << " (" << ToString(hotspot)
                                     << ") has no scene and is not listed as to come";
            EXPECT_EQ(info->Label,
                      LocationMeta::IsContentBuiltIn(row.Location) ? "" : Dlc::ContentLabel(row.Location))
                << key;
        }
    }
    // Catches a misspelt entry, or one whose hotspot has left its location's row, which the loop
    // above would never look up.
    for (std::string_view key : StillToCome)
        EXPECT_TRUE(keys.contains(key)) << key << " is no hotspot's scene";
}

/// The real director of a location scene with a stand-in of each of the location's hotspots.
class DirectorKeys : public Ostrevan::testing::LocationSceneTest {};

// Submits each hotspot in a running location scene and reads from the log which scene was asked
// for. The log holds the request even when the load is then refused, so keys with no scene yet are
// checked too.
TEST_F(DirectorKeys, EveryValidHotspotSubmittedOpensItsHotspotSceneKey) {
    bool first = true;
    for (const LocationConstraints& row : LocationConstraints::Contraints()) {
        if (row.ValidHotspots.empty()) continue;
        SCOPED_TRACE(ToString(row.Location));
        // The first location with hotspots uses the run the fixture began with, and each later one
        // starts afresh. `first` is cleared after the empty rows are skipped, so they don't use up
        // that first run.
        if (!first) NewRun();
        first = false;
        // The location and its hotspots are set before the scene is opened, so that it is opened
        // for this row.
        sceneLocation = row.Location;
        sceneHotspots.assign(row.ValidHotspots.begin(), row.ValidHotspots.end());
        StartWithCub();
        OpenFirst();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(10));
        for (Hotspot hotspot : row.ValidHotspots) {
            const std::string key = HotspotSceneKey(row.Location, hotspot);
            // Taken before the submit, so a load line left by the previous hotspot can't be read
            // as this one's answer.
            const std::size_t mark = LogSize();
            Hotspots(hotspot).Submit();
            std::string asked;
            ASSERT_TRUE(RunUntil([&] {
                // A built-in scene is asked for through the first call and a downloadable one
                // through the second. The text after the opening quote is kept without its last
                // two characters, the closing quote and bracket:
                // `SceneManager.LoadScene("Rainforest/Comic1")` gives Rainforest/Comic1.
                for (const auto& line : LinesFrom(mark))
                    for (std::string_view call :
                         {"SceneManager.LoadScene(\"", "ContentDelivery.LoadSceneAsync(\""})
                        if (line.Message.starts_with(call))
                            asked = line.Message.substr(call.size(), line.Message.size() - call.size() - 2);
                return !asked.empty();
            })) << ToString(hotspot);
            EXPECT_EQ(asked, key) << ToString(hotspot);
            // The fixture's activity scenes load; every other key stays refused in the scene.
            if (platform::scene::SceneManager::GetActiveScene().Name() != SceneName ||
                platform::scene::SceneManager::IsLoadPending()) {
                // The switch must finish before the way back starts; the next hotspot is then
                // submitted from the location scene again.
                ASSERT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
                ReturnToScene();
            } else {
                // A refused load leaves the location scene active, so there is nothing to return
                // from, but the navigator must be idle before the next submit.
                ASSERT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
            }
        }
    }
}

/// Hears the navigator's failed scene switches.
struct FailedSwitches : platform::scene::Component {
    // Not owned. It must be set before the first event, since `Heard` writes through it without a
    // null check.
    std::vector<std::string>* scenes = nullptr;
    void Heard(std::string scene) { scenes->push_back(std::move(scene)); }
};

class LocationContentScene : public Ostrevan::testing::ShellTest {
protected:
    // Leaves the app in a "Globe" scene with the Arctic scene registered but its content not yet
    // downloaded, which is the state the refusal needs.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(StartApp());
        StartIn("Globe", {.HasSplashView = false, .SceneLocation = Location::Arctic});
        // The location's scene, registered as the game registers it.
        RegisterLocationContentScene(Location::Arctic, LocationSceneKey(Location::Arctic),
                                     [this](platform::scene::Scene&) {
                                         // Runs only when the scene really loads. Its first view
                                         // is "C" while the globe shows "A", so the shown view
                                         // tells which scene is up.
                                         BuildScene({.InitialView = "C", .SceneLocation = Location::Arctic});
                                     });
    }
};

// Opens one key twice, before and after its label is downloaded, and follows the error log, the
// failure event and the screen through both attempts.
TEST_F(LocationContentScene, RefusesToLoadWhileItsLabelIsAbsentWithOneErrorAndTheScreenUncovered) {
    std::vector<std::string> failed;
    auto& listener = platform::scene::GameObject::Create("Listener").AddComponent<FailedSwitches>();
    // Set before subscribing, so no event can reach the listener without a list to write to.
    listener.scenes = &failed;
    const auto heard = ViewManager::SceneOpenFailed().Subscribe(&listener, &FailedSwitches::Heard);
    // Errors are counted from here, so any logged during start-up don't affect the result.
    const std::size_t errorsBefore = Errors().size();

    ViewManager::OpenSceneTrans("Arctic/ArcticScene");
    RunMs(100);
    EXPECT_THAT(ShownTransitions(), ElementsAre("ArcticTransition"));  // covering before the refusal
    // Both conditions matter: the transition has to uncover the screen again and the navigator has
    // to be free for another switch.
    ASSERT_TRUE(RunUntil([] { return ShownTransitions().empty() && !Navigator().IsSwitching(); }, 5000));
    const auto errors = Errors();
    // Fatal, so `back()` below is read only when exactly one error was added.
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_EQ(errors.back(),
              "ViewManager.OpenScene() Arctic/ArcticScene: SceneLoadException: Scene 'Arctic/ArcticScene' "
              "needs content 'ArcticAll', which is not on the device");
    // The refusal leaves the old scene and its view in place, and the failure event carries the
    // key that was asked for.
    EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), "Globe");
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_THAT(failed, ElementsAre("Arctic/ArcticScene"));
    EXPECT_THAT(badFrames, ::testing::IsEmpty());

    // Downloaded, the same key opens.
    auto download = platform::content::ContentDelivery::Current().Download("ArcticAll");
    // Being done doesn't mean having succeeded, so the outcome is asserted separately before the
    // key is tried again.
    ASSERT_TRUE(RunUntil([&] { return download.IsDone(); }, 60'000));
    ASSERT_TRUE(download.Succeeded());
    ViewManager::OpenSceneTrans("Arctic/ArcticScene");
    ASSERT_TRUE(RunUntil([] {
        return platform::scene::SceneManager::GetActiveScene().Name() == "Arctic/ArcticScene" &&
               ShownViews() == std::vector<std::string>{"C"};
    }));
    // Still the single entry and the single error of the first attempt: the successful opening
    // reports no failure.
    EXPECT_THAT(failed, ElementsAre("Arctic/ArcticScene"));
    EXPECT_EQ(Errors().size(), errorsBefore + 1);
}

}  // namespace
}  // namespace Ostrevan::Scenes
