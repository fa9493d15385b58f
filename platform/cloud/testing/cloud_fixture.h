#pragma once
// Test fixture of the cloud contract tests: a bench (run context, data and server folders), a server at
// the minimum password-hash cost, and devices (Apps) made on it on demand.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/cloud/app.h"
#include "platform/cloud/server.h"
#include "tests/support/test_bench.h"

namespace platform::cloud::testing {

class CloudTest : public testing_support::BenchTest {
protected:
    CloudTest() : server(ServerSettings::ForTests(bench.ServerFolder())) {}

    std::unique_ptr<App> MakeApp(const std::string& device = "device", ConnectionSettings link = {20, true}) {
        ClientSettings s;
        s.DataFolder = bench.DataFolder() / device;
        s.Link = link;
        return std::make_unique<App>(server, s);
    }

    static int CodeOf(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const AuthError& e) {
            return static_cast<int>(e.Code());
        } catch (const CloudError& e) {
            return static_cast<int>(e.Code());
        } catch (...) {
            return -1;
        }
    }
    template <class T>
    int FailureCode(const core::Task<T>& task) {
        Await(task);
        if (!task.IsFaulted()) {
            ADD_FAILURE() << "the task did not fail";
            return 0;
        }
        return CodeOf(task.Exception());
    }

    /// Signs a new account up on a device and waits for it.
    User SignUp(App& app, const std::string& email, const std::string& password = "secret-pass") {
        return Result(app.Auth().CreateUserWithEmailAndPassword(email, password));
    }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    Server server;
};

}  // namespace platform::cloud::testing
