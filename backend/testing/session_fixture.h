#pragma once
// Test fixture of the account session: the run's cloud (a server with the game's server side and the
// default app) on the bench's folders, so an app restart finds the saved session and the server's
// accounts, and the steps of the start-up sequence that concern the session. Tests drive everything
// through the real clients on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "platform/core/error.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/testing/game_log.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

inline constexpr const char* StaffDomain = "ostrevan.example";
inline constexpr const char* MarketingList = "0c5b0b8e-list";
inline constexpr const char* Password = "secret-pass";

/// Records the calls of an `Auth.StatusChanged` subscriber.
struct StatusRecorder {
    std::vector<std::pair<AuthStatus, AuthProvider>> Calls;
    void On(AuthStatus status, AuthProvider provider) { Calls.emplace_back(status, provider); }
};

class SessionTest : public testing_support::BenchTest {
public:
    /// The run's cloud on the bench's folders, with the cub and reward access on it.
    void StartCloud(std::string projectId = "ostre-van--development",
                    platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        this->projectId = projectId;
        this->availability = availability;
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder();
        client.ProjectId = projectId;
        client.Status = availability;
        client.Link = {20, true};
        platform::cloud::CloudHost::Current().Start(
            platform::cloud::ServerSettings::ForTests(bench.ServerFolder(), projectId), std::move(client),
            [](platform::cloud::Server& server) {
                Server::Install(server, Server::BackendSettings{StaffDomain, MarketingList, "Ostre Van"});
            });
        CubData::UseCloud();
        RewardData::UseCloud();
        Auth::SetSettings({MarketingList, StaffDomain});
    }
    /// The session's part of the start-up: the availability check, then the session on its own.
    void StartSession() {
        Await(Auth::InitFirebase());
        Auth::Init();
    }
    /// Cloud and session, waiting for the first settled state.
    void StartUp() {
        StartCloud(projectId, availability);
        StartSession();
        Await(Auth::StartupTask());
    }
    /// An app restart: a new run on the same folders, the cloud started again.
    void Restart() {
        bench.Restart();
        StartCloud(projectId, availability);
    }

    platform::cloud::App& App() { return platform::cloud::CloudHost::Current().DefaultApp(); }
    platform::cloud::Server& CloudServer() { return platform::cloud::CloudHost::Current().DefaultServer(); }
    static std::string Staff(const std::string& name) { return name + "@" + StaffDomain; }

    /// An account made on another device (no claims yet), which then leaves.
    void MakeAccount(const std::string& email, const std::string& password = Password) {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder() / "other-device";
        client.ProjectId = projectId;
        platform::cloud::App other(CloudServer(), client);
        const auto created = other.Auth().CreateUserWithEmailAndPassword(email, password);
        Await(created);
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    }

    template <class T>
    bool Await(const platform::core::Task<T>& task, std::int64_t limitMs = 10'000) {
        return bench.RunUntil([&] { return task.IsCompleted(); }, limitMs);
    }
    void Succeeds(const platform::core::Task<>& task) {
        Await(task);
        ASSERT_TRUE(task.IsCompletedSuccessfully())
            << (task.IsFaulted() ? platform::core::FullText(task.Exception()) : "still running or cancelled");
    }
    /// The message of the application error the task failed with ("" when it did not fail).
    template <class T>
    std::string FailureMessage(const platform::core::Task<T>& task) {
        Await(task);
        if (!task.IsCompleted() || !task.IsFaulted()) return "";
        try {
            std::rethrow_exception(task.Exception());
        } catch (const platform::core::ApplicationError& e) {
            return e.Message();
        } catch (...) {
            return "not an application error: " + platform::core::FullText(task.Exception());
        }
    }

    std::vector<GameLogLine> Lines() { return GameLog(bench.Context()); }
    bool Logged(const GameLogLine& line) {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool LoggedStartingWith(platform::core::LogLevel level, const std::string& start) {
        for (const auto& line : Lines())
            if (line.Level == level && line.Message.rfind(start, 0) == 0) return true;
        return false;
    }
    bool AnyLogContains(const std::string& text) {
        for (const auto& line : Lines())
            if (line.Message.find(text) != std::string::npos) return true;
        return false;
    }
    /// Whether `expected` appear in this order (not necessarily next to each other) among the log lines.
    bool LoggedInOrder(const std::vector<GameLogLine>& expected) {
        const auto lines = Lines();
        auto at = lines.begin();
        for (const auto& line : expected) {
            at = std::find(at, lines.end(), line);
            if (at == lines.end()) return false;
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
    /// Writes a device file of cubs with these names, as a signed-out run would have left it.
    static void WriteDeviceFile(const std::vector<std::string>& names) {
        CubList cubs;
        for (const auto& name : names)
            cubs.Add(std::make_shared<Cub>(name, "Head/girl1", "Body/body1Outfit1", 0, 1, 2));
        Utils::SaveFile(cubs, CubStore::cubsFilename);
    }
    bool DeviceFileExists() const { return std::filesystem::exists(bench.DataFolder() / "cubs.bin"); }

    /// The action link of the last message sent to `to`, or "".
    std::string LastLinkTo(const std::string& to) {
        std::string link;
        for (const auto& message : CloudServer().Mail().Messages()) {
            if (message.To != to) continue;
            const auto start = message.Body.find("https://");
            if (start == std::string::npos) continue;
            const auto end = message.Body.find_first_of(" \r\n", start);
            link = message.Body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        return link;
    }

    std::string projectId = "ostre-van--development";
    platform::cloud::Availability availability = platform::cloud::Availability::Available;
};

}  // namespace Ostrevan::testing
