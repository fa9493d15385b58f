#pragma once
// Test fixture of the signed-in player state on the real cloud stand-in: the run's cloud started (a
// development-project server with the game's server side, staff domain "ostrevan.example", and the
// default app on the bench's data folder), the cloud-backed `CubData` and `RewardData` installed, and
// the store loaded signed out. Accounts sign up through the cloud's own auth client; a sign-in runs the
// store's part of the account session (stop, upload and listen, settle, reselect) with the account
// state set through `Auth::SetAccountState`. Helpers read what the server holds and what the game
// logged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/testing/cloud_run_fixture.h"
#include "platform/cloud/id_token.h"
#include "platform/core/task.h"

namespace Ostrevan::testing {

class SignedInTest : public CloudRunTest {
protected:
    void SetUp() override {
        CloudRun run;
        run.MarketingList = "";
        run.IdSeed = 7;
        run.AuthSettings = false;
        StartCloud(std::move(run));
        SignOut();
    }

    platform::cloud::App& Device() { return App(); }

    /// Until the device has no write the server has not answered.
    void Flush(platform::cloud::App& app) { Result(app.Documents().WaitForPendingWrites()); }
    void Flush() { Flush(Device()); }

    /// A new staff account on `app` with its account id claim; the result is that id.
    std::string SignUp(platform::cloud::App& app, const std::string& name) {
        Result(app.Auth().CreateUserWithEmailAndPassword(Staff(name), Password));
        Result(app.Functions().Call("setCustomClaims", platform::cloud::Value()));
        return AccountIdOf(app);
    }
    std::string AccountIdOf(platform::cloud::App& app) {
        const std::string token = Result(app.Auth().GetIdToken(true));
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
        Result(load);
        SettleSignedIn(userId);
        return userId;
    }
    /// The store's side of a sign-out: pending, stop, the device file's cubs.
    void SignOut() {
        Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
        CubStore::Stop();
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Result(CubStore::LoadCubs());
    }

    /// A second device on the same server (distinct generated ids per name).
    std::unique_ptr<platform::cloud::App> MakeDevice(const std::string& name) {
        return CloudRunTest::MakeDevice(name, 1000 + name.size());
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

    std::vector<std::string> Names() const { return CubNames(); }
};

}  // namespace Ostrevan::testing
