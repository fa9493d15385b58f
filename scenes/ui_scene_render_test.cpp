// "UIScene" drawn on a first run: the splash a second in and the intro video of a signed-out start,
// each written as a PNG snapshot and checked at its objects' screen rectangles.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/input/screen.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/pixel_checks.h"
#include "platform/scene/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/testing/shell_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::Color;
using platform::scene::GameObject;

class DrawnUIScene : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        // Kept after the run, to be looked at.
        folder = std::filesystem::temp_directory_path() / "ostrevan-ui-scene-snapshots";
        std::filesystem::create_directories(folder);
    }
    /// Draws the frame now and writes it as `name`.png.
    void Snapshot(const std::string& name) {
        renderer.Draw();
        ASSERT_TRUE(renderer.WritePng(folder / (name + ".png")));
        ASSERT_TRUE(std::filesystem::file_size(folder / (name + ".png")) > 0);
    }
    /// The screen pixel at a fraction of an object's screen rectangle (overlay canvases: world is screen).
    static std::pair<int, int> At(const std::string& name, float u, float v) {
        GameObject* object = GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? At(*object, u, v) : std::pair{-1, -1};
    }
    static std::pair<int, int> At(GameObject& object, float u, float v) {
        const auto corners = platform::ui::RectTransform::Of(object).GetWorldCorners();
        return {static_cast<int>(corners[0].x + (corners[2].x - corners[0].x) * u),
                static_cast<int>(corners[0].y + (corners[2].y - corners[0].y) * v)};
    }
    Color PixelAt(std::pair<int, int> p) const { return renderer.PixelAt(p.first, p.second); }
    static void ExpectColor(Color actual, Color expected, const std::string& what) {
        EXPECT_TRUE(platform::render::testing::DrawnAs(actual, expected, 3.0f / 255)) << what;
    }
    static Color SpriteColor(std::string_view sprite) {
        const auto& c = platform::content::AssetCatalog::Current().Sprite(sprite).Color;
        return {c.R, c.G, c.B, c.A};
    }

    platform::render::Renderer renderer;
    std::filesystem::path folder;
};

TEST_F(DrawnUIScene, TheSplashAndTheIntroVideoOfAFirstRunDrawWhereTheirObjectsAre) {
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"SplashView"}; }, 20'000));
    RunMs(1000);
    Snapshot("splash");
    EXPECT_EQ(renderer.Surface()->w, platform::input::Screen::Width());
    // The splash's background fills the screen; its logo is a box per slot of the skeleton at the centre.
    const auto* background = GameObject::Find("SplashView")->GetComponent<platform::ui::Image>();
    ASSERT_NE(background, nullptr);
    const Color splash = SpriteColor(background->Sprite());
    ExpectColor(PixelAt(At("SplashView", 0.1f, 0.1f)), splash, "the splash background");
    const auto* logo = GameObject::Find("LogoSpine")->GetComponent<platform::anim::UiSkeleton>();
    ASSERT_NE(logo, nullptr);
    const auto slots = logo->GetSkeleton().Slots();
    ASSERT_FALSE(slots.empty());
    const auto& slot = slots.back().GetColor();
    const auto& body = logo->GetSkeleton().GetColor();
    const Color drawn{slot.R * body.R, slot.G * body.G, slot.B * body.B, slot.A * body.A};
    ExpectColor(PixelAt(At("LogoSpine", 0.9f, 0.02f)), Lerp(splash, drawn, drawn.a), "the logo's last slot");

    RunMs(4000);
    ASSERT_EQ(ShownViews(), std::vector<std::string>{"IntroVideoView"});
    Snapshot("intro");
    // The video shows its frames as a dark placeholder under the progress bar's track; the skip button
    // waits hidden, so the video shows where it will be.
    const auto* player = GameObject::Find("Player")->GetComponent<platform::ui::RawImage>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->HasTexture());
    EXPECT_GE(player->CurrentFrame(), 0);
    ExpectColor(PixelAt(At("Player", 0.1f, 0.5f)), {0.08f, 0.08f, 0.1f, 1}, "the video placeholder");
    const Color video = PixelAt(At("Player", 0.1f, 0.5f));
    auto* skip = GameObject::Find("IntroVideoView")->GetTransform().Find("SkipButton");
    ASSERT_NE(skip, nullptr);
    ASSERT_FALSE(skip->GetGameObject().ActiveSelf());
    ExpectColor(PixelAt(At(skip->GetGameObject(), 0.5f, 0.5f)), video, "the hidden skip button");
    EXPECT_NE(PixelAt(At("VideoProgress", 0.95f, 0.5f)), video) << "the progress track";
}

}  // namespace
}  // namespace Ostrevan::testing
