#pragma once
// Test fixture: a fresh run with the account state settled on signed out and the cub store loaded from
// the bench's data folder, with helpers to await tasks on the virtual clock and to read what the store
// wrote (its file and its log lines).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/auth.h"
#include "platform/core/task.h"
#include "state/cub_store.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

class SignedOutTest : public testing_support::BenchTest {
protected:
    void SetUp() override { SignOut(); }

    /// The account settles on signed out and the store loads the device file.
    void SignOut() {
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Result(CubStore::LoadCubs());
    }
    /// An app restart on the same folders, signed out again.
    void RestartSignedOut() {
        bench.Restart();
        SignOut();
    }

    /// How many times the store has rewritten its file in this run.
    int SaveCount() const { return static_cast<int>(Count(testing_support::Warning("CubStore.SaveLocalCubs()"))); }
    std::filesystem::path CubsFile() const { return bench.DataFolder() / "cubs.bin"; }

    std::shared_ptr<Cub> NewCub(std::string name) {
        return Result(CubStore::CreateCub(std::move(name), "Head/girl2", "Body/body2Outfit3", 1, 2, 3));
    }
};

}  // namespace Ostrevan::testing
