#pragma once
// Test fixture of the account session: the run's cloud and the steps of the start-up sequence that
// concern the session. Tests drive everything through the real clients on the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backend/testing/cloud_run_fixture.h"
#include "platform/core/error.h"

namespace Ostrevan::testing {

/// Records the calls of an `Auth.StatusChanged` subscriber.
struct StatusRecorder {
    std::vector<std::pair<AuthStatus, AuthProvider>> Calls;
    void On(AuthStatus status, AuthProvider provider) { Calls.emplace_back(status, provider); }
};

class SessionTest : public CloudRunTest {
public:
    /// The run's cloud on the bench's folders, with the cub and reward access on it.
    void StartCloud(std::string projectId = "ostre-van--development",
                    platform::cloud::Availability availability = platform::cloud::Availability::Available) {
        CloudRun run;
        run.ProjectId = std::move(projectId);
        run.Availability = availability;
        CloudRunTest::StartCloud(std::move(run));
    }
    /// The session's part of the start-up: the availability check, then the session on its own.
    void StartSession() {
        Await(Auth::InitFirebase());
        Auth::Init();
    }
    /// Cloud and session, waiting for the first settled state.
    void StartUp() {
        StartCloudAgain();
        StartSession();
        Await(Auth::StartupTask());
    }
    /// An app restart: a new run on the same folders, the cloud started again.
    void Restart() {
        bench.Restart();
        StartCloudAgain();
    }

    /// An account made on another device (no claims yet), which then leaves.
    void MakeAccount(const std::string& email, const std::string& password = Password) {
        const auto other = MakeDevice("other-device");
        const auto created = other->Auth().CreateUserWithEmailAndPassword(email, password);
        Await(created);
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    }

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
};

}  // namespace Ostrevan::testing
