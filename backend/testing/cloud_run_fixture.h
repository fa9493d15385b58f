#pragma once
// The base of the game's fixtures that run with the backend: the run's cloud (a server with the game's
// server side and the default app) on the bench's folders, so an app restart finds the saved session and
// the server's accounts; further devices of the same server; and what the cub store holds or left on the
// device.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

inline constexpr const char* StaffDomain = "ostrevan.example";
inline constexpr const char* MarketingList = "0c5b0b8e-list";
inline constexpr const char* Password = "secret-pass";
inline constexpr const char* LegalSite = "https://legal.ostrevan.example";

/// How a run's cloud is set up; the defaults are those of a development build.
struct CloudRun {
    std::string ProjectId = "ostre-van--development";
    platform::cloud::Availability Availability = platform::cloud::Availability::Available;
    /// The server's marketing list ("" for none).
    std::string MarketingList = testing::MarketingList;
    /// Deterministic document ids of the default device.
    std::optional<std::uint64_t> IdSeed;
    /// Cubs and rewards kept in the cloud when signed in (as the app sets up); off leaves the stores' own
    /// defaults.
    bool CloudData = true;
    /// The account service's settings (marketing list, staff domain, legal site) set as the app sets them.
    bool AuthSettings = true;
};

class CloudRunTest : public testing_support::SceneTestBase {
public:
    static constexpr const char* StaffDomain = testing::StaffDomain;
    static constexpr const char* MarketingList = testing::MarketingList;

    /// The run's cloud on the bench's folders.
    void StartCloud(CloudRun run) {
        cloudRun = std::move(run);
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder();
        client.ProjectId = cloudRun.ProjectId;
        client.Status = cloudRun.Availability;
        client.Link = {20, true};
        client.IdSeed = cloudRun.IdSeed;
        const std::string list = cloudRun.MarketingList;
        platform::cloud::CloudHost::Current().Start(
            platform::cloud::ServerSettings::ForTests(bench.ServerFolder(), cloudRun.ProjectId),
            std::move(client), [list](platform::cloud::Server& server) {
                Server::Install(server, Server::BackendSettings{testing::StaffDomain, list, "Ostre Van"});
            });
        if (cloudRun.CloudData) {
            CubData::UseCloud();
            RewardData::UseCloud();
        }
        if (cloudRun.AuthSettings)
            Auth::SetSettings({testing::MarketingList, testing::StaffDomain, testing::LegalSite});
    }
    /// The cloud again as it was last started (after an app restart).
    void StartCloudAgain() { StartCloud(cloudRun); }

    platform::cloud::App& App() { return platform::cloud::CloudHost::Current().DefaultApp(); }
    platform::cloud::Server& CloudServer() { return platform::cloud::CloudHost::Current().DefaultServer(); }
    static std::string Staff(const std::string& name) { return name + "@" + testing::StaffDomain; }

    /// A second device on the same server, its clients in their own folder.
    std::unique_ptr<platform::cloud::App> MakeDevice(const std::string& name,
                                                     std::optional<std::uint64_t> idSeed = std::nullopt) {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder() / name;
        client.ProjectId = cloudRun.ProjectId;
        client.Link = {20, true};
        client.IdSeed = idSeed;
        return std::make_unique<platform::cloud::App>(CloudServer(), client);
    }
    std::optional<platform::cloud::Map> OnServer(const std::string& path) {
        return CloudServer().Documents().AdminGet(path);
    }

    static std::vector<std::string> CubNames() {
        std::vector<std::string> names;
        if (const CubList* cubs = CubStore::Cubs())
            for (const auto& cub : *cubs) names.push_back(cub->Name);
        return names;
    }
    /// Writes the device file of cubs with these names and star totals, as a signed-out run leaves it.
    static void WriteDeviceCubs(const std::vector<std::pair<std::string, std::int32_t>>& cubs) {
        SaveDeviceCubs(cubs, true);
    }
    /// Writes the device file of new cubs with these names.
    static void WriteDeviceFile(const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, std::int32_t>> cubs;
        for (const auto& name : names) cubs.emplace_back(name, 0);
        SaveDeviceCubs(cubs, false);
    }
    std::filesystem::path CubsFile() const { return bench.DataFolder() / "cubs.bin"; }
    bool DeviceFileExists() const { return std::filesystem::exists(CubsFile()); }

    CloudRun cloudRun;

private:
    static void SaveDeviceCubs(const std::vector<std::pair<std::string, std::int32_t>>& cubs,
                               bool withStars) {
        CubList list;
        for (const auto& [name, stars] : cubs) {
            auto cub = std::make_shared<Cub>(name, "Head/girl1", "Body/body1Outfit1", 0, 1, 2);
            if (withStars) {
                cub->StarCounts.IncrementLocationCount(Location::Arctic, stars);
                cub->StarCount = cub->StarCounts.GetTotal();
            }
            list.Add(std::move(cub));
        }
        Utils::SaveFile(list, CubStore::cubsFilename);
    }
};

}  // namespace Ostrevan::testing
