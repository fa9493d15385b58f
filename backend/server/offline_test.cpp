// A signed-in device's offline writes across an app restart, sent under the game's rules once the link
// returns (with the session's token refreshed on the way).
#include "backend/server/backend_fixture.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;
using testing::BackendTest;

class BackendOfflineTest : public BackendTest {};

TEST_F(BackendOfflineTest, OfflineWritesOfASignedInDeviceSurviveARestartAndReachTheServerInOrder) {
    auto ann = MakeAccount("ann");
    auto watcher = MakeApp("tablet");
    Result(watcher->Auth().SignInWithEmailAndPassword(ann.User.Email, "secret-pass"));
    std::vector<std::string> names;
    bool synced = false;
    auto reg = watcher->Documents()
                   .Collection("cubs")
                   .WhereEqualTo("users." + ann.UserId, "Active")
                   .Listen([&](const QuerySnapshot& s) {
                       synced = true;
                       for (const auto& c : s.GetChanges())
                           names.push_back(c.Document.GetValue("name")->AsString());
                   });
    bench.RunUntil([&] { return synced; });

    ann.Device->Link().SetOnline(false);
    auto cubs = ann.Device->Documents().Collection("cubs");
    const auto cub = cubs.Document();
    Forget(cub.Set(Cub("Rex", Map{{ann.UserId, "Active"}})));
    Forget(cub.Update(Map{{"name", "Rexy"}, {"updatedAt", ServerTimestamp{}}}));
    Forget(cub.Collection("rewards").Document("Welcome").Set(
        Map{{"count", 0}, {"createdAt", ServerTimestamp{}}}));
    ASSERT_EQ(ann.Device->Documents().PendingWriteCount(), 3u);

    ClientSettings settings = ann.Device->Settings();
    settings.Link.Online = false;
    ann.Device.reset();
    bench.RunMs(2 * 3600 * 1000);  // long enough for the held ID token to expire
    ann.Device = std::make_unique<App>(server, settings);
    ASSERT_TRUE(ann.Device->Auth().CurrentUser());
    EXPECT_EQ(ann.Device->Documents().PendingWriteCount(), 3u);
    EXPECT_TRUE(names.empty());

    ann.Device->Link().SetOnline(true);
    Succeeds(ann.Device->Documents().WaitForPendingWrites());
    const auto stored = OnServer(cub.Path());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored->Find("name"), Value("Rexy"));
    EXPECT_TRUE(stored->Find("updatedAt")->IsTimestamp());
    EXPECT_TRUE(OnServer(cub.Path() + "/rewards/Welcome"));
    bench.RunMs(200);
    // The tablet's listener outlived its own token's expiry (it re-registered with a fresh one).
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Rexy");
    EXPECT_FALSE(reg.ListenerTask().IsCompleted());
    reg.Stop();
}

}  // namespace
}  // namespace Ostrevan::Server
