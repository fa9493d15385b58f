// The avatar's saved position: it outlives the avatar that saved it, and a restore with nothing saved (or
// the origin saved) leaves the new avatar where its scene placed it.

#include "world/player1.h"

#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector3;

class SavedPositions : public testing_support::SceneTestBase {
protected:
    Player1& MakeAvatarAt(Vector3 position) {
        auto& avatar = GameObject::Create("Player1");
        avatar.GetTransform().SetPosition(position);
        return avatar.AddComponent<Player1>();
    }
    void DestroyAvatar(Player1& avatar) {
        platform::scene::Destroy(avatar.GetGameObject());
        RunFrames(1);
    }
};

TEST_F(SavedPositions, ASavedPositionOutlivesTheAvatarThatSavedIt) {
    Player1& first = MakeAvatarAt({5, -3});
    Player1::SavePosition();
    DestroyAvatar(first);

    Player1& second = MakeAvatarAt({40, 12});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(second.GetTransform().Position(), Vector3(5, -3));
}

TEST_F(SavedPositions, NothingSavedOrTheOriginSavedLeavesTheAvatarInPlace) {
    Player1& avatar = MakeAvatarAt({40, 12});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(avatar.GetTransform().Position(), Vector3(40, 12));

    avatar.GetTransform().SetPosition({0, 0});
    Player1::SavePosition();
    avatar.GetTransform().SetPosition({7, 7});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(avatar.GetTransform().Position(), Vector3(7, 7));
}

}  // namespace
}  // namespace Ostrevan
