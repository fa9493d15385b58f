#pragma once
// Test fixture of the start-up sequence and of the services it starts: the run's cloud, the shipped
// content (a content store built from assets/ as scripts/build-content-store builds it), and what a user
// or the backend would see: the log, the analytics client's events, the device files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/global.h"
#include "backend/testing/cloud_run_fixture.h"
#include "platform/content/content_delivery.h"
#include "platform/content/content_store.h"

namespace Ostrevan::testing {

class StartUpTest : public CloudRunTest {
protected:
    static constexpr const char* CompleteLine = "Global.AppStart() - Complete ";

    /// The run's cloud on the bench's folders: a development-project server with the game's server
    /// side, whose availability check answers `availability`.
    void StartCloud(platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        CloudRun run;
        run.Availability = availability;
        run.CloudData = false;
        CloudRunTest::StartCloud(std::move(run));
    }

    /// Content delivery reads the store built from the repository's assets/ (every folder but Builtin
    /// is a downloadable label).
    void UseShippedContent() {
        const auto store = bench.ServerFolder() / "content-store";
        if (!std::filesystem::exists(store)) BuildStore(store);
        platform::content::ContentDelivery::Current().SetStorePath(store);
    }

    /// The first use of `Global` (as the first scene's configuration makes it), then frames until the
    /// start-up sequence's completion line; false when it does not come within `limitMs`.
    bool StartApp(std::int64_t limitMs = 10'000) {
        Global::SetCurrentLocation(Location::Rainforest);
        return bench.RunUntil([&] { return Completed(); }, limitMs);
    }
    bool Completed() const { return LoggedStartingWith(CompleteLine); }

    /// An app restart: a new run on the same folders with its cloud and content.
    void Restart(platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        bench.Restart();
        StartCloud(availability);
        UseShippedContent();
    }

    /// For the services' own tests: the cloud and the availability check, in a run that counts as
    /// started (no start-up sequence runs).
    void StartServices(
        platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        StartCloud(availability);
        Global::SetStarted();
        Await(Auth::InitFirebase());
    }

    const std::vector<platform::cloud::AnalyticsEvent>& Events() { return App().Analytics().Events(); }
    bool DeviceCubsExist() const { return DeviceFileExists(); }

private:
    static void BuildStore(const std::filesystem::path& store) {
        const auto assets = testing_support::SourceRoot() / "assets";
        for (const auto& folder : std::filesystem::directory_iterator(assets)) {
            const std::string label = folder.path().filename().string();
            if (!folder.is_directory() || label == "Builtin") continue;
            std::vector<std::pair<std::string, std::string>> files;
            for (const auto& file : std::filesystem::recursive_directory_iterator(folder.path())) {
                if (!file.is_regular_file()) continue;
                std::ifstream in(file.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                files.emplace_back(std::filesystem::relative(file.path(), folder.path()).generic_string(),
                                   text.str());
            }
            platform::content::WriteStoreLabel(store, label, files);
        }
    }
};

}  // namespace Ostrevan::testing
