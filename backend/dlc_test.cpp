/*
 * Drives `Dlc` and `LocationDlc` against a small content store written for each test, on the
 * bench's main loop. The fixture sets the store and download rate and writes one label per
 * location; `StartUp` then runs the start-up check to its end. Tests begin downloads, let the loop
 * run until the status settles, and compare the statuses, progress reports and log lines with
 * exact expected values. The last test builds the shipped store instead.
 */
#include "backend/dlc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backend/global.h"
#include "platform/content/asset_catalog.h"
#include "platform/content/content_delivery.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;
using platform::content::ContentDelivery;
using testing_support::LogLine;

// The bytes of a label's manifest and scene file together, the same for every location, so
// progress figures do not depend on the name's length.
constexpr std::size_t kLabelBytes = 8000;
// A whole label takes 8000 / 3000, about 2.7 s.
constexpr std::int64_t kRate = 3000;  // bytes per second: 1500 bytes between two progress reports

/// Records what a globe pin would see: statuses and progress reports with the time they came.
struct PinRecorder {
    // Must be set before the first status or report arrives, because both handlers read the time
    // from it.
    platform::core::MainLoop* loop = nullptr;
    std::vector<DlcStatus> statuses;
    std::vector<std::int64_t> statusTimes;
    // Compared exactly, floats included. That works because the expected fractions are sixteenths,
    // such as 0.1875 = 3/16, which a float holds without rounding.
    struct Report {
        std::int64_t ms;
        float percent;
        float interval;
        friend bool operator==(const Report&, const Report&) = default;
    };
    std::vector<Report> reports;
    // Makes the next progress report throw, once.
    bool throwOnNextReport = false;

    // Time on the main loop's clock, the one the downloads are expected to keep to.
    std::int64_t Ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(loop->Now()).count();
    }
    void OnStatus(DlcStatus status) {
        statuses.push_back(status);
        statusTimes.push_back(Ms());
    }
    void OnProgress(float percent, float interval) {
        reports.push_back({Ms(), percent, interval});
        if (throwOnNextReport) {
            // Cleared before the throw, so a second download with the same recorder runs through.
            throwOnNextReport = false;
            throw platform::core::Exception("the progress bar broke");
        }
    }
    void Watch(LocationDlc& dlc) {
        // Has to come before the subscriptions: `StatusChanged` calls a new subscriber at once,
        // and `OnStatus` then already needs the loop.
        loop = &platform::core::RunContext::Current().Loop();
        dlc.StatusChanged().Add(this, &PinRecorder::OnStatus);
        dlc.PercentCompleteChanged().Add(this, &PinRecorder::OnProgress);
    }
};

// Lets a failed comparison of reports print readable values.
std::ostream& operator<<(std::ostream& out, const PinRecorder::Report& r) {
    return out << "(" << r.ms << " ms, " << r.percent << ", " << r.interval << ")";
}

// Common set-up: a store holding a label for every location, and helpers that run the loop until a
// step is done.
class DlcTest : public testing_support::BenchTest {
protected:
    void SetUp() override {
        // Kept apart from `SetUp` because a test that restarts the bench has to configure the new
        // run again, while the store's files stay as written.
        Configure();
        for (Location location : EnumValues<Location>()) WriteLocation(location);
    }
    void Configure() {
        // Content checks of their own, in a run that counts as started: no start-up sequence runs.
        Global::SetStarted();
        ContentDelivery::Current().SetStorePath(store);
        ContentDelivery::Current().SetDownloadRate(kRate);
    }
    /// Every location gets a label in the test store, Rainforest and Galapagos included: a location
    /// that is asked about reads as Ready, so Complete shows it was never asked.
    void WriteLocation(Location location) {
        const std::string label = Dlc::ContentLabel(location);
        // For Arctic this gives the label "ArcticAll" with one sprite, "ArcticAllBackground".
        const std::string assets = R"({"label": ")" + label + R"(", "sprites": {")" + label +
                                   R"(Background": {"width": 1920, "height": 1080}}})";
        // Fills up whatever the manifest leaves of the 8000 bytes, so the total is exact for long
        // and short names alike.
        std::string scene(kLabelBytes - assets.size(), 'x');
        // Repeats a to z, so a changed byte such as '#' is sure to differ from what was there.
        for (std::size_t i = 0; i < scene.size(); ++i) scene[i] = static_cast<char>('a' + i % 26);
        platform::content::WriteStoreLabel(store, label, {{"manifest.json", assets}, {"scene.bin", scene}});
    }
    fs::path StoreFile(Location location, const std::string& path) const {
        return store / Dlc::ContentLabel(location) / platform::content::LabelFilesFolder / path;
    }
    /// Downloads a label straight through content delivery (as a run before this one did).
    void CacheBeforehand(Location location) {
        auto handle = ContentDelivery::Current().Download(Dlc::ContentLabel(location));
        // About 2.7 s of loop time is needed, so the limit of 60'000 is reached only when
        // something hangs.
        bench.RunUntil([&] { return handle.IsDone(); }, 60'000);
        ASSERT_TRUE(handle.Succeeded());
        // The content stays in the device cache after the handle is released; later checks expect
        // no open downloads.
        handle.Release();
    }
    void StartUp() {
        Dlc::Init();
        auto startup = Dlc::StartupTask();
        bench.RunUntil([&] { return startup.IsCompleted(); });
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(startup.IsCompletedSuccessfully());
    }
    // Statuses in `Location` order: Rainforest, Arctic, City, GreatBarrierReef, Serengeti,
    // NewYorkCity, Galapagos, Tahiti. The expected lists below are read against it.
    std::vector<DlcStatus> Statuses() {
        std::vector<DlcStatus> statuses;
        for (Location location : EnumValues<Location>())
            statuses.push_back(Dlc::GetLocationDlc(location).Status());
        return statuses;
    }
    // Waits for the download to end either way; the caller checks whether it ended Complete or
    // Ready.
    bool RunUntilSettled(LocationDlc& dlc) {
        return bench.RunUntil([&] { return dlc.Status() != DlcStatus::Downloading; }, 60'000);
    }

    // Initialised after the base class, so `bench` already exists here.
    fs::path store = bench.ServerFolder() / "store";
};

using enum DlcStatus;

TEST_F(DlcTest, StartUpGivesEveryLocationItsStatusOneAtATime) {
    CacheBeforehand(Location::City);
    // The new run starts with no `Dlc` entries, but the device cache keeps what City downloaded.
    bench.Restart();
    Configure();

    StartUp();
    // Rainforest is built in and Galapagos is coming soon: Complete without asking. City's content
    // is in the device cache from the earlier run: nothing to download.
    EXPECT_EQ(Statuses(),
              (std::vector<DlcStatus>{Complete, Ready, Complete, Ready, Ready, Ready, Complete, Ready}));
    const std::string t = "0.016666667";  // the initialisation and every query complete in the first frame
    // In the query lines the first number is the time since `Init` and the second the query's own
    // time, 0 because no frame passes during it.
    EXPECT_EQ(
        LogLines(),
        (std::vector<LogLine>{
            testing_support::Info("Dlc.Init() - Start..."),
            testing_support::Info("Dlc.Init() - Initialize Complete " + t),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for Rainforest Complete " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for Arctic Ready " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for City Complete " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for GreatBarrierReef Ready " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for Serengeti Ready " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for NewYorkCity Ready " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for Galapagos Complete " + t + " 0"),
            testing_support::Info("Dlc.Init() - GetDlcStatusAsync() for Tahiti Ready " + t + " 0"),
            testing_support::Info("Dlc.Init() - Complete " + t),
            testing_support::Info("Dlc.Init() - Complete (Global) " + t),
        }));
    // Cached content is registered in the catalogue without a download in this run.
    EXPECT_TRUE(platform::content::AssetCatalog::Current().HasLabel("CityAll"));

    // Start-up runs once per run: a second Init changes nothing and logs nothing.
    const auto before = LogSize();
    // The address is kept to show that the second `Init` leaves the very same entry in place, not
    // just an equal one.
    LocationDlc* arctic = &Dlc::GetLocationDlc(Location::Arctic);
    Dlc::Init();
    // Gives a wrongly started second check time to show up in the log.
    bench.RunMs(100);
    EXPECT_EQ(LogSize(), before);
    EXPECT_EQ(&Dlc::GetLocationDlc(Location::Arctic), arctic);
}

TEST_F(DlcTest, ADownloadReportsProgressEvery500MsThenOnceMoreAfter250Ms) {
    StartUp();
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    PinRecorder pin;
    pin.Watch(arctic);
    EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready}));  // called at once on subscribing

    // Start-up has already used some loop time, so the expected times count from here.
    const auto t0 = pin.Ms();
    const auto logStart = LogSize();
    arctic.BeginDownload();
    ASSERT_TRUE(RunUntilSettled(arctic));

    using R = PinRecorder::Report;
    // Every 500 ms brings 1500 of 8000 bytes, a step of 0.1875. At 2500 ms 7500 bytes are in,
    // 0.9375; the rest arrives near 2667 ms and is seen at the next report, at 3000 ms. That last
    // report carries the interval 0.25.
    EXPECT_EQ(pin.reports, (std::vector<R>{{t0 + 500, 0.1875f, 0.5f},
                                           {t0 + 1000, 0.375f, 0.5f},
                                           {t0 + 1500, 0.5625f, 0.5f},
                                           {t0 + 2000, 0.75f, 0.5f},
                                           {t0 + 2500, 0.9375f, 0.5f},
                                           {t0 + 3000, 1.0f, 0.25f}}));
    EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready, Downloading, Complete}));
    EXPECT_EQ(pin.statusTimes.back(), t0 + 3250);  // after the last report and the handle's release
    // The final report has no "Percent" line; the total of downloaded bytes is logged in its
    // place.
    EXPECT_EQ(LinesFrom(logStart),
              (std::vector<LogLine>{
                  testing_support::Info("LocationDlc.SetStatus() status: Downloading Arctic"),
                  testing_support::Info("DownloadAsync() DownloadBundles() 1"),
                  testing_support::Info("Arctic Percent: 0.1875"),
                  testing_support::Info("Arctic Percent: 0.375"),
                  testing_support::Info("Arctic Percent: 0.5625"),
                  testing_support::Info("Arctic Percent: 0.75"),
                  testing_support::Info("Arctic Percent: 0.9375"),
                  testing_support::Info("Arctic DownloadedBytes: 8000"),
                  testing_support::Info("LocationDlc.SetStatus() status: Complete Arctic"),
              }));
    EXPECT_EQ(arctic.PercentComplete(), 1.0f);
    // Zero shows that the download gave its handle back.
    EXPECT_EQ(ContentDelivery::Current().OpenDownloads(), 0u);
    EXPECT_TRUE(platform::content::AssetCatalog::Current().HasLabel("ArcticAll"));
    EXPECT_TRUE(bench.Exceptions().empty());
}

// How many attempts in a row fail, and the status the location must end in.
struct RetryCase {
    int failedAttempts;
    DlcStatus outcome;
};

TEST_F(DlcTest, AFailedDownloadIsRetriedOnceAndEndsReadyOrComplete) {
    // With no failure the first attempt succeeds, with one the retry does, and with two both
    // attempts are spent and the location goes back to Ready.
    const RetryCase cases[] = {{0, Complete}, {1, Complete}, {2, Ready}};
    StartUp();
    // A location for each case, since one that has become Complete cannot be downloaded again.
    const Location locations[] = {Location::Arctic, Location::Serengeti, Location::Tahiti};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << c.failedAttempts << " failed attempts");
        LocationDlc& dlc = Dlc::GetLocationDlc(locations[i]);
        PinRecorder pin;
        pin.Watch(dlc);
        // The log keeps growing over the cases, so only the difference counts.
        const auto retries = Count(testing_support::Warning("DownloadAsync() DownloadBundles() 2"));
        // In the last case the first `BeginDownload` uses up both failures, leaving none for the
        // tap that follows.
        ContentDelivery::Current().FailNextDownloads(c.failedAttempts, 2000);
        dlc.BeginDownload();
        ASSERT_TRUE(RunUntilSettled(dlc));
        // `Downloading` appears once even with a retry: the second attempt does not touch the
        // status.
        EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready, Downloading, c.outcome}));
        EXPECT_EQ(Count(testing_support::Warning("DownloadAsync() DownloadBundles() 2")) - retries,
                  c.failedAttempts > 0 ? 1u : 0u);
        // The status has to agree with what the device cache really holds.
        EXPECT_EQ(ContentDelivery::Current().IsPresent(Dlc::ContentLabel(locations[i])),
                  c.outcome == Complete);
        EXPECT_EQ(ContentDelivery::Current().OpenDownloads(), 0u);
        if (c.outcome == Ready) {
            // The pin offers the download again, and a tap now succeeds.
            dlc.BeginDownload();
            ASSERT_TRUE(RunUntilSettled(dlc));
            EXPECT_EQ(dlc.Status(), Complete);
        }
    }
}

TEST_F(DlcTest, ACorruptedStoreFileIsRefusedAndTheLocationStaysReady) {
    StartUp();
    {
        // Opening for both reading and writing keeps the existing content; output alone would
        // truncate the file.
        std::fstream scene(StoreFile(Location::Arctic, "scene.bin"),
                           std::ios::in | std::ios::out | std::ios::binary);
        // Byte 4000 is 'w' by the pattern (4000 % 26 = 22). Overwriting it leaves the size
        // unchanged, so only the digest gives the change away. The stream closes at the end of
        // this block, before the download reads the file.
        scene.seekp(4000);
        scene.put('#');
    }
    // The scene is tied to the label, so whether it loads shows whether the content was let in.
    platform::scene::SceneManager::RegisterScene(
        "Arctic/ArcticScene", [](platform::scene::Scene&) { platform::scene::GameObject::Create("Ice"); },
        "ArcticAll");
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    PinRecorder pin;
    pin.Watch(arctic);
    arctic.BeginDownload();
    ASSERT_TRUE(RunUntilSettled(arctic));

    EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready, Downloading, Ready}));
    EXPECT_EQ(Count(testing_support::Warning("DownloadAsync() DownloadBundles() 2")), 1u);
    // Two refusals, one for each attempt: the retry meets the same bad file.
    EXPECT_EQ(Count({platform::core::LogLevel::Warning,
                     "Content: File 'scene.bin' of label 'ArcticAll' does not match its digest; refused"}),
              2u);
    EXPECT_FALSE(ContentDelivery::Current().IsPresent("ArcticAll"));
    EXPECT_FALSE(platform::content::AssetCatalog::Current().HasLabel("ArcticAll"));
    // Checked without running the loop, so the load has to fail at once.
    EXPECT_TRUE(platform::scene::SceneManager::LoadSceneAsync("Arctic/ArcticScene").IsFaulted());
    EXPECT_EQ(ContentDelivery::Current().OpenDownloads(), 0u);
}

TEST_F(DlcTest, ADownloadThatThrowsIsLoggedAndSetBackToReadySoATapRetries) {
    StartUp();
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    PinRecorder pin;
    pin.Watch(arctic);
    // The first report, 500 ms into the download, will throw from inside the handler.
    pin.throwOnNextReport = true;
    arctic.BeginDownload();
    ASSERT_TRUE(RunUntilSettled(arctic));

    EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready, Downloading, Ready}));
    EXPECT_TRUE(bench.LogContains("DownloadAsync() Arctic failed: Exception: the progress bar broke"));
    EXPECT_EQ(ContentDelivery::Current().OpenDownloads(), 0u);  // its handle was released all the same
    // The exception ends in the log line above and does not reach the main loop.
    EXPECT_TRUE(bench.Exceptions().empty());

    arctic.BeginDownload();
    ASSERT_TRUE(RunUntilSettled(arctic));
    // The recorder was subscribed throughout, so the list spans both downloads.
    EXPECT_EQ(pin.statuses, (std::vector<DlcStatus>{Ready, Downloading, Ready, Downloading, Complete}));
}

TEST_F(DlcTest, AFailedSizeQueryCountsAsCompleteOnlyForContentWhollyInTheCache) {
    CacheBeforehand(Location::City);
    bench.Restart();
    Configure();
    // Set only after City was cached, which needed the store, and before start-up, so that every
    // size query fails.
    platform::device::Device::Current().Info.Reachability =
        platform::device::NetworkReachability::NotReachable;
    StartUp();

    // The same list as with a network: City is wholly cached, and the other locations that are
    // asked have nothing in the cache.
    EXPECT_EQ(Statuses(),
              (std::vector<DlcStatus>{Complete, Ready, Complete, Ready, Ready, Ready, Complete, Ready}));
    // The six locations that are asked each log one error; Rainforest and Galapagos are answered
    // without a query.
    for (Location location : {Location::Arctic, Location::City, Location::GreatBarrierReef,
                              Location::Serengeti, Location::NewYorkCity, Location::Tahiti})
        EXPECT_EQ(Count(testing_support::Error(
                      "Dlc.GetDlcStatusAsync() GetDownloadSizeAsync() for " + Dlc::ContentLabel(location) +
                      " failed: ContentException: The content store cannot be reached: no network")),
                  1u)
            << NameOf(location);
    // City's content opens offline.
    platform::scene::SceneManager::RegisterScene(
        "City/CityScene", [](platform::scene::Scene&) { platform::scene::GameObject::Create("Street"); },
        "CityAll");
    auto load = platform::scene::SceneManager::LoadSceneAsync("City/CityScene");
    bench.RunUntil([&] { return load.IsCompleted(); });
    EXPECT_TRUE(load.IsCompletedSuccessfully());

    // A tap on Arctic offline: both attempts fail, the size stays unknown and the content absent: Ready.
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    arctic.BeginDownload();
    ASSERT_TRUE(RunUntilSettled(arctic));
    EXPECT_EQ(arctic.Status(), Ready);
    // The "DownloadAsync()" prefix keeps these apart from the error start-up logged for the same
    // label.
    EXPECT_EQ(Count(testing_support::Error(
                  "DownloadAsync() GetDownloadSizeAsync() for ArcticAll failed: ContentException: "
                  "The content store cannot be reached: no network")),
              2u);
}

TEST_F(DlcTest, StatusChangedCallsANewSubscriberAtOnceAndNobodyForAnUnchangedStatus) {
    // Built directly, so no start-up check is needed here.
    LocationDlc dlc(Location::Arctic, Ready);
    PinRecorder first;
    first.Watch(dlc);
    EXPECT_EQ(first.statuses, (std::vector<DlcStatus>{Ready}));

    // A handler that subscribes another and unsubscribes itself from inside its call.
    struct Reentrant {
        LocationDlc* dlc;
        PinRecorder* other;
        int calls = 0;
        void OnStatus(DlcStatus) {
            ++calls;
            dlc->StatusChanged().Add(other, &PinRecorder::OnStatus);
            dlc->StatusChanged().Remove(this, &Reentrant::OnStatus);
        }
    };
    PinRecorder second;
    // `second` is not subscribed through `Watch`, so its loop is set by hand before a status can
    // reach it.
    second.loop = &bench.Loop();
    Reentrant reentrant{&dlc, &second};
    // Subscribing calls the handler at once, so it adds `second` and removes itself while this
    // `Add` is still running.
    dlc.StatusChanged().Add(&reentrant, &Reentrant::OnStatus);
    EXPECT_EQ(reentrant.calls, 1);
    EXPECT_EQ(second.statuses, (std::vector<DlcStatus>{Ready}));

    const auto logStart = LogSize();
    // Setting the status it already has logs the request and a warning, but calls no subscriber.
    dlc.SetStatus(Ready);
    EXPECT_EQ(LinesFrom(logStart),
              (std::vector<LogLine>{testing_support::Info("LocationDlc.SetStatus() status: Ready Arctic"),
                                    testing_support::Warning("SetStatus() status not changed Arctic")}));
    EXPECT_EQ(first.statuses.size(), 1u);
    EXPECT_EQ(second.statuses.size(), 1u);

    dlc.StatusChanged().Remove(&first, &PinRecorder::OnStatus);
    // Of the three only `second` is still subscribed, so it alone sees the change.
    dlc.SetStatus(Downloading);
    EXPECT_EQ(first.statuses, (std::vector<DlcStatus>{Ready}));
    EXPECT_EQ(second.statuses, (std::vector<DlcStatus>{Ready, Downloading}));
    EXPECT_EQ(reentrant.calls, 1);
    // An entry made without arguments starts as Pending.
    EXPECT_EQ(LocationDlc().Status(), Pending);
}

TEST_F(DlcTest, DownloadRequestsThatCannotStartOnlyLogTheirError) {
    StartUp();
    LocationDlc& rainforest = Dlc::GetLocationDlc(Location::Rainforest);
    auto refused = rainforest.DownloadAsync();
    // A refusal is not a failed task: it completes at once, without the loop running, and only the
    // log tells.
    EXPECT_TRUE(refused.IsCompletedSuccessfully());
    EXPECT_TRUE(bench.LogContains("DownloadAsync() location is not Dlc"));
    EXPECT_EQ(rainforest.Status(), Complete);

    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    arctic.BeginDownload();
    // One second in, 3000 of the 8000 bytes are there, so the second request meets a running
    // download.
    bench.RunMs(1000);
    const auto logStart = LogSize();
    auto second = arctic.DownloadAsync();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(LinesFrom(logStart), (std::vector<LogLine>{testing_support::Error(
                                       "DownloadAsync() Status must be Ready in order to download")}));
    ASSERT_TRUE(RunUntilSettled(arctic));
    EXPECT_EQ(arctic.Status(), Complete);  // the running download went on undisturbed
    // A single closing line shows that the refused request started no download of its own.
    EXPECT_EQ(Count(testing_support::Info("Arctic DownloadedBytes: 8000")), 1u);
}

TEST_F(DlcTest, GetLocationDlcBeforeStartUpLogsAnError) {
    EXPECT_FALSE(Dlc::IsDlc(Location::Rainforest));
    // Coming soon, yet not built in, so it counts as Dlc.
    EXPECT_TRUE(Dlc::IsDlc(Location::Galapagos));
    EXPECT_EQ(Dlc::ContentLabel(Location::GreatBarrierReef), "GreatBarrierReefAll");
    // Caught by hand because the exception's kind is checked, not just its type.
    try {
        (void)Dlc::GetLocationDlc(Location::Arctic);
        ADD_FAILURE() << "no entry before start-up";
    } catch (const platform::core::Exception& e) {
        EXPECT_EQ(e.Kind(), "KeyNotFoundException");
    }
    EXPECT_TRUE(bench.LogContains("Dlc.GetLocationDlc() Startup has not completed"));
    StartUp();
    // The early lookup has already logged this error once, so the count is compared with its value
    // before the next lookup.
    const auto errors = Count(testing_support::Error("Dlc.GetLocationDlc() Startup has not completed"));
    EXPECT_EQ(Dlc::GetLocationDlc(Location::Arctic).GetLocation(), Location::Arctic);
    EXPECT_EQ(Count(testing_support::Error("Dlc.GetLocationDlc() Startup has not completed")), errors);
}

// The store the project ships: built from assets/ by the same script scripts/setup runs.
TEST_F(DlcTest, TheShippedStoreHoldsEveryDownloadableLocationAndDownloadsForReal) {
    const fs::path repo = testing_support::SourceRoot();
    const fs::path shipped = bench.ServerFolder() / "shipped-store";
    // The single quotes keep paths with spaces in one piece. Only standard output is dropped, so
    // the script's errors remain visible.
    const std::string command =
        std::string("OSTREVAN_PLACEHOLDER_AUDIO='") + OSTREVAN_PLACEHOLDER_AUDIO_TOOL + "' bash '" +
        (repo / "scripts" / "build-content-store").string() + "' '" + shipped.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> labels;  // the built-in sounds' folder beside them is no label
    for (const auto& entry : fs::directory_iterator(shipped))
        if (fs::exists(entry.path() / platform::content::LabelManifestFile))
            labels.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"ArcticAll", "CityAll", "GreatBarrierReefAll",
                                                "NewYorkCityAll", "SerengetiAll", "TahitiAll"}));

    // Replaces the store set in `SetUp`; it has to happen before start-up asks for the sizes.
    ContentDelivery::Current().SetStorePath(shipped);
    ContentDelivery::Current().SetDownloadRate(1024 * 1024);  // each label carries its sounds
    StartUp();
    // City is Ready here because nothing was cached beforehand.
    EXPECT_EQ(Statuses(),
              (std::vector<DlcStatus>{Complete, Ready, Ready, Ready, Ready, Ready, Complete, Ready}));
    Dlc::DownloadAll();
    // Tahiti is last in `Location` order and the downloads run one after the other, so once it is
    // Complete the others have had their turn. The limit also has to cover the 5 s wait at the
    // start.
    bench.RunUntil([&] { return Dlc::GetLocationDlc(Location::Tahiti).Status() == Complete; }, 120'000);
    EXPECT_EQ(Statuses(), (std::vector<DlcStatus>{Complete, Complete, Complete, Complete, Complete, Complete,
                                                  Complete, Complete}));
    EXPECT_EQ(Count(testing_support::Info("Dlc.DownloadAll() - Starting in 5 secs")), 1u);
    EXPECT_EQ(Count(testing_support::Info("Dlc.DownloadAll() - Serengeti is starting download")), 1u);
    for (const auto& label : labels)
        EXPECT_TRUE(platform::content::AssetCatalog::Current().HasLabel(label)) << label;
}

}  // namespace
}  // namespace Ostrevan
