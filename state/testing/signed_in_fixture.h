#pragma once
// Test fixture of the signed-in player state on the real cloud stand-in: the run's cloud started (a
// development-project server with the game's server side, staff domain "ostrevan.example", and the
// default app on the bench's data folder), the cloud-backed `CubData` and `RewardData` installed, and
// the store loaded signed out. Accounts sign up through the cloud's own auth client; a sign-in runs the
// store's part of the account session (stop, upload and listen, settle, reselect) with the account
// state set through `Auth::SetAccountState`. Helpers read what the server holds and what the game
// logged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "backend/server/backend_server.h"
#include "platform/cloud/app.h"
#include "platform/cloud/id_token.h"
#include "platform/core/error.h"
#include "platform/core/task.h"
#include "state/cub_store.h"
#include "state/testing/game_log.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

class SignedInTest : public testing_support::BenchTest {
protected:
    static constexpr const char* StaffDomain = "ostrevan.example";

    void SetUp() override {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder();
        client.Link = {20, true};
        client.IdSeed = 7;
        platform::cloud::CloudHost::Current().Start(
            platform::cloud::ServerSettings::ForTests(bench.ServerFolder()), client,
            [](platform::cloud::Server& server) {
                Server::Install(server, Server::BackendSettings{StaffDomain, "", "Ostre Van"});
            });
        CubData::UseCloud();
        RewardData::UseCloud();
        SignOut();
    }

    platform::cloud::App& Device() { return platform::cloud::CloudHost::Current().DefaultApp(); }
    platform::cloud::Server& CloudServer() { return platform::cloud::CloudHost::Current().DefaultServer(); }

    template <class T>
    bool Finish(const platform::core::Task<T>& task, std::int64_t limitMs = 10'000) {
        return bench.RunUntil([&] { return task.IsCompleted(); }, limitMs);
    }
    /// Waits for the task and gives its result; a failure fails the test.
    template <class T>
    decltype(auto) Await(const platform::core::Task<T>& task) {
        Finish(task);
        if (task.IsFaulted()) ADD_FAILURE() << platform::core::FullText(task.Exception());
        return task.Result();
    }
    /// Waits for the task and gives its failure's message ("" when it did not fail).
    template <class T>
    std::string FailureOf(const platform::core::Task<T>& task) {
        Finish(task);
        if (!task.IsFaulted()) {
            ADD_FAILURE() << "the task did not fail";
            return {};
        }
        return platform::core::MessageOf(task.Exception());
    }
    /// Until the device has no write the server has not answered.
    void Flush(platform::cloud::App& app) { Await(app.Documents().WaitForPendingWrites()); }
    void Flush() { Flush(Device()); }

    /// A new staff account on `app` with its account id claim; the result is that id.
    std::string SignUp(platform::cloud::App& app, const std::string& name) {
        Await(app.Auth().CreateUserWithEmailAndPassword(name + "@" + StaffDomain, "secret-pass"));
        Await(app.Functions().Call("setCustomClaims", platform::cloud::Value()));
        return AccountIdOf(app);
    }
    std::string AccountIdOf(platform::cloud::App& app) {
        const std::string token = Await(app.Auth().GetIdToken(true));
        return platform::cloud::ReadTokenPayload(token)->Find("ccUserId")->AsString();
    }

    /// The store's side of a sign-in change to `userId`: pending, stop (remembering the selection),
    /// upload and listen; then signed in and the remembered cub selected again. The result is the load.
    platform::core::Task<> StartSignIn(const std::string& userId) {
        Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None, userId);
        CubStore::Stop();
        return CubStore::LoadCubs(userId);
    }
    void SettleSignedIn(const std::string& userId) {
        Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, userId);
        CubStore::RestoreSelectedCub();
    }
    /// Signs a new account up on the default device and signs the store in to it.
    std::string SignIn(const std::string& name) {
        const std::string userId = SignUp(Device(), name);
        const auto load = StartSignIn(userId);
        Await(load);
        SettleSignedIn(userId);
        return userId;
    }
    /// The store's side of a sign-out: pending, stop, the device file's cubs.
    void SignOut() {
        Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
        CubStore::Stop();
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Await(CubStore::LoadCubs());
    }

    /// A second device on the same server, its clients in their own folder.
    std::unique_ptr<platform::cloud::App> MakeDevice(const std::string& name) {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder() / name;
        client.Link = {20, true};
        client.IdSeed = 1000 + name.size();
        return std::make_unique<platform::cloud::App>(CloudServer(), client);
    }

    std::optional<platform::cloud::Map> OnServer(const std::string& path) {
        return CloudServer().Documents().AdminGet(path);
    }
    /// The ids of the documents of a collection on the server, in id order.
    std::vector<std::string> IdsOnServer(const std::string& collection) {
        std::vector<std::string> ids;
        for (const auto& [path, data] : CloudServer().Documents().AdminQuery({collection, {}, {}}))
            ids.push_back(platform::cloud::LastSegment(path));
        return ids;
    }
    /// The ids of the cubs that the account holds as "Active" on the server.
    std::vector<std::string> ActiveCubsOnServer(const std::string& userId) {
        std::vector<std::string> ids;
        for (const auto& [path, data] :
             CloudServer().Documents().AdminQuery({"cubs", {{"users." + userId, "Active"}}, {}}))
            ids.push_back(platform::cloud::LastSegment(path));
        return ids;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (const CubList* cubs = CubStore::Cubs())
            for (const auto& cub : *cubs) names.push_back(cub->Name);
        return names;
    }
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& line : GameLog(bench.Context()))
            if (line.Level == platform::core::LogLevel::Error) errors.push_back(line.Message);
        return errors;
    }
    /// The game's log messages in this run that start with `prefix`.
    std::vector<std::string> LogStartingWith(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const auto& line : GameLog(bench.Context()))
            if (line.Message.rfind(prefix, 0) == 0) lines.push_back(line.Message);
        return lines;
    }
    std::filesystem::path CubsFile() const { return bench.DataFolder() / "cubs.bin"; }
};

}  // namespace Ostrevan::testing
