#pragma once
// Test fixture: a fresh run with the account state settled on signed out and the cub store loaded from
// the bench's data folder, with helpers to await tasks on the virtual clock and to read what the store
// wrote (its file and its log lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/auth.h"
#include "platform/core/task.h"
#include "state/cub_store.h"
#include "state/testing/game_log.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

class SignedOutTest : public testing_support::BenchTest {
protected:
    void SetUp() override { SignOut(); }

    template <class T>
    decltype(auto) Await(const platform::core::Task<T>& task) {
        bench.RunUntil([&] { return task.IsCompleted(); });
        return task.Result();
    }

    /// The account settles on signed out and the store loads the device file.
    void SignOut() {
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Await(CubStore::LoadCubs());
    }
    /// An app restart on the same folders, signed out again.
    void RestartSignedOut() {
        bench.Restart();
        SignOut();
    }

    /// How many times the store has rewritten its file in this run.
    int SaveCount() const {
        const auto lines = GameLog(const_cast<testing_support::TestBench&>(bench).Context());
        return static_cast<int>(std::count(lines.begin(), lines.end(), Warning("CubStore.SaveLocalCubs()")));
    }
    /// The game's error lines in this run.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : GameLog(const_cast<testing_support::TestBench&>(bench).Context()))
            if (line.Level == platform::core::LogLevel::Error) errors.push_back(line.Message);
        return errors;
    }
    std::filesystem::path CubsFile() const { return bench.DataFolder() / "cubs.bin"; }

    std::shared_ptr<Cub> NewCub(std::string name) {
        return Await(CubStore::CreateCub(std::move(name), "Head/girl2", "Body/body2Outfit3", 1, 2, 3));
    }
};

}  // namespace Ostrevan::testing
