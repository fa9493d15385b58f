#pragma once
// Test fixture of the game's server side: a development-project server with the backend installed
// (staff domain "ostrevan.example") and helpers that make signed-in accounts through the real clients.

#include "backend/server/backend_server.h"
#include "platform/cloud/testing/cloud_fixture.h"

namespace Ostrevan::Server::testing {

inline constexpr const char* StaffDomain = "ostrevan.example";
inline constexpr const char* ListId = "0c5b0b8e-list";

class BackendTest : public platform::cloud::testing::CloudTest {
protected:
    BackendTest() { Install(server, BackendSettings{StaffDomain, ListId, "Ostre Van"}); }

    /// A device signed in to a new account that has its `ccUserId` claim.
    struct Account {
        std::unique_ptr<platform::cloud::App> Device;
        platform::cloud::User User;
        std::string UserId;  // the ccUserId claim
    };

    Account MakeAccount(const std::string& name, platform::cloud::Value signup = platform::cloud::Value()) {
        Account a;
        a.Device = MakeApp(name);
        a.User = SignUp(*a.Device, name + "@" + StaffDomain);
        Result(a.Device->Functions().Call("setCustomClaims", std::move(signup)));
        const auto token = Result(a.Device->Auth().GetIdToken(true));
        a.UserId = platform::cloud::ReadTokenPayload(token)->Find("ccUserId")->AsString();
        return a;
    }

    static platform::cloud::Map Cub(const std::string& name, platform::cloud::Map users) {
        return platform::cloud::Map{{"name", name}, {"users", std::move(users)}};
    }

    std::optional<platform::cloud::Map> OnServer(const std::string& path) {
        return server.Documents().AdminGet(path);
    }
};

}  // namespace Ostrevan::Server::testing
