// The map border: its sprites go transparent on its first frame and stay so; the statics that would
// place its top edge and fade it act on the scene's border.

#include "world/map_border.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::core::LogLevel;
using platform::scene::Color;
using platform::scene::GameObject;
using platform::scene::SpriteRenderer;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a border of four sprites, one of them nested, and drives it on the virtual clock to check
// its colours and where its top ends up. MakeBorder adds each part through Sprite, and the
// renderers gathered there are what Colours and Alphas read later, so a check covers the nested
// sprite too. The first frame has to run before a fade is tried, because that frame is what makes
// the sprites transparent.
class MapBorders : public testing_support::SceneTestBase {
protected:
    void SetUp() override { SetFrameMs(10); }

    /// A border 2 above the origin: "Top" and "Bottom" (5 below it), a side with a nested sprite.
    GameObject& MakeBorder() {
        // Created inactive, so that the children and their sprites exist before SetActive sets the
        // border up. With the border at y 2, Bottom's local -5 is world -3, which keeps local and
        // world heights apart.
        auto& border = GameObject::Create("MapBorder", nullptr, false);
        border.GetTransform().SetPosition({0, 2});
        Sprite("Top", border).GetTransform().SetLocalPosition({0, 5});
        Sprite("Bottom", border).GetTransform().SetLocalPosition({0, -5});
        Sprite("Inner", Sprite("Side", border));
        border.AddComponent<MapBorder>();
        border.SetActive(true);
        return border;
    }
    GameObject& Sprite(const std::string& name, GameObject& parent) {
        auto& object = GameObject::Create(name, &parent);
        object.AddComponent<SpriteRenderer>().SetSprite("Border");
        sprites.push_back(object.GetComponent<SpriteRenderer>());
        return object;
    }
    std::vector<Color> Colours() const {
        std::vector<Color> out;
        for (const SpriteRenderer* sprite : sprites) out.push_back(sprite->GetColor());
        return out;
    }
    std::vector<float> Alphas() const {
        std::vector<float> out;
        for (const SpriteRenderer* sprite : sprites) out.push_back(sprite->GetColor().a);
        return out;
    }

    // Not owned: the pointers hold only while the scene keeps the objects. A second border's
    // sprites are appended to those of the first.
    std::vector<SpriteRenderer*> sprites;
};

TEST_F(MapBorders, EverySpriteIsTransparentFromTheFirstFrameOn) {
    MakeBorder();
    EXPECT_THAT(Colours(), Each(Color::White())) << "set up, not yet on its first frame";
    RunFrames(1);
    EXPECT_THAT(Colours(), Each(MapBorder::ZeroAlpha));
    RunMs(2000);
    EXPECT_THAT(Colours(), Each(MapBorder::ZeroAlpha)) << "and stays so";
}

TEST_F(MapBorders, TheStaticsPlaceTheTopAndFadeEverySprite) {
    GameObject& border = MakeBorder();
    RunFrames(1);

    MapBorder::SetTopPosition(4);
    // The bottom's world y (-3) plus the height, minus 1.
    EXPECT_FLOAT_EQ(border.GetTransform().Find("Top")->LocalPosition().y, 0);

    MapBorder::FadeIn();
    // A 10 ms frame moves alpha by about 0.033 (10 / 300), so the tolerance of 0.04 lets the fade
    // be one frame off and no more.
    RunMs(150);
    EXPECT_THAT(Alphas(), Each(::testing::FloatNear(0.5f, 0.04f))) << "linear over 0.3 s";
    RunMs(150);
    EXPECT_THAT(Alphas(), Each(1.0f));
    MapBorder::FadeOut();
    RunMs(300);
    EXPECT_THAT(Alphas(), Each(0.0f));
}

TEST_F(MapBorders, WithoutABorderTheStaticsLogAndASecondBorderReplacesTheFirst) {
    MapBorder::FadeIn();
    EXPECT_THAT(EngineLines(LogLevel::Error), ElementsAre("MapBorder.FadeIn() no border in the scene"));

    MakeBorder();
    GameObject& second = MakeBorder();
    // The log accumulates, so the earlier line is still in it. No frame has run since, so the
    // second border registers and is reported while it is being made.
    EXPECT_THAT(EngineLines(LogLevel::Error),
                ElementsAre("MapBorder.FadeIn() no border in the scene", "Multiple instances detected"));
    EXPECT_EQ(MapBorder::Instance(), second.GetComponent<MapBorder>());
}

}  // namespace
}  // namespace Ostrevan
