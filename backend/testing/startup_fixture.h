#pragma once
// Test fixture of the start-up sequence and of the services it starts: the run's cloud (a server with
// the game's server side and the default app) on the bench's folders, the shipped content (a content
// store built from assets/ as scripts/build-content-store builds it), and helpers that read what a
// user or the backend would see: the log, the analytics client's events, the device files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/auth.h"
#include "backend/global.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "platform/content/content_delivery.h"
#include "platform/content/content_store.h"
#include "platform/core/error.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/testing/game_log.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

class StartUpTest : public testing_support::BenchTest {
protected:
    static constexpr const char* StaffDomain = "ostrevan.example";
    static constexpr const char* MarketingList = "0c5b0b8e-list";
    static constexpr const char* CompleteLine = "Global.AppStart() - Complete ";

    /// The run's cloud on the bench's folders: a development-project server with the game's server
    /// side, whose availability check answers `availability`.
    void StartCloud(platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder();
        client.Status = availability;
        client.Link = {20, true};
        platform::cloud::CloudHost::Current().Start(
            platform::cloud::ServerSettings::ForTests(bench.ServerFolder()), std::move(client),
            [](platform::cloud::Server& server) {
                Server::Install(server, Server::BackendSettings{StaffDomain, MarketingList, "Ostre Van"});
            });
        Auth::SetSettings({MarketingList, StaffDomain});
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
    bool Completed() { return LoggedStartingWith(CompleteLine); }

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

    platform::cloud::App& App() { return platform::cloud::CloudHost::Current().DefaultApp(); }
    platform::cloud::Server& CloudServer() { return platform::cloud::CloudHost::Current().DefaultServer(); }
    static std::string Staff(const std::string& name) { return name + "@" + StaffDomain; }
    const std::vector<platform::cloud::AnalyticsEvent>& Events() { return App().Analytics().Events(); }

    template <class T>
    bool Await(const platform::core::Task<T>& task, std::int64_t limitMs = 10'000) {
        return bench.RunUntil([&] { return task.IsCompleted(); }, limitMs);
    }

    std::vector<GameLogLine> Lines() { return GameLog(bench.Context()); }
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& line : Lines())
            if (line.Level == platform::core::LogLevel::Error) errors.push_back(line.Message);
        return errors;
    }
    bool LoggedStartingWith(const std::string& start) {
        const auto lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const GameLogLine& l) { return l.Message.rfind(start, 0) == 0; });
    }
    bool AnyLogContains(const std::string& text) {
        for (const auto& entry : bench.Context().Log().Entries())
            if (entry.Text.find(text) != std::string::npos) return true;
        return false;
    }
    /// Whether lines beginning with these texts appear in this order (not necessarily next to each other).
    bool LoggedInOrder(const std::vector<std::string>& starts) {
        const auto lines = Lines();
        auto at = lines.begin();
        for (const auto& start : starts) {
            at = std::find_if(at, lines.end(),
                              [&](const GameLogLine& l) { return l.Message.rfind(start, 0) == 0; });
            if (at == lines.end()) {
                ADD_FAILURE() << "not logged in order: " << start;
                return false;
            }
            ++at;
        }
        return true;
    }

    static std::vector<std::string> CubNames() {
        std::vector<std::string> names;
        if (const CubList* cubs = CubStore::Cubs())
            for (const auto& cub : *cubs) names.push_back(cub->Name);
        return names;
    }
    /// Writes the device file of cubs with these names and star totals, as a signed-out run leaves it.
    static void WriteDeviceCubs(const std::vector<std::pair<std::string, std::int32_t>>& cubs) {
        CubList list;
        for (const auto& [name, stars] : cubs) {
            auto cub = std::make_shared<Cub>(name, "Head/girl1", "Body/body1Outfit1", 0, 1, 2);
            cub->StarCounts.IncrementLocationCount(Location::Arctic, stars);
            cub->StarCount = cub->StarCounts.GetTotal();
            list.Add(std::move(cub));
        }
        Utils::SaveFile(list, CubStore::cubsFilename);
    }
    bool DeviceCubsExist() const { return std::filesystem::exists(bench.DataFolder() / "cubs.bin"); }

private:
    static void BuildStore(const std::filesystem::path& store) {
        const auto assets =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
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
