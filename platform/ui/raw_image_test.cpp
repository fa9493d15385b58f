// A raw image showing a video player's output follows the player's frames without being told.

#include "platform/ui/raw_image.h"

#include <gtest/gtest.h>

#include "platform/content/asset_catalog.h"
#include "platform/media/video_service.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

class RawImages : public UiTest {
public:
    // The clip holds 90 frames at 30 per second, so it plays for three seconds. The 100 ms delay
    // leaves a gap after Play in which no frame exists yet.
    RawImages() {
        content::AssetCatalog::Current().Add(content::Manifest::Parse(
            R"({"label": "Test", "videos": {"Intro": {"frames": 90, "frameRate": 30}}})"));
        media::VideoService::Current().PrepareDelay = core::Milliseconds(100);
    }
};

TEST_F(RawImages, AnImageShowingAVideoPlayersOutputFollowsItsFrames) {
    scene::GameObject& video = MakeBox("Video", {0, 0});
    auto& image = video.AddComponent<RawImage>();
    auto& player = CreateUiObject("Player", video).AddComponent<media::VideoPlayer>();
    EXPECT_FALSE(image.HasTexture());
    EXPECT_EQ(image.CurrentFrame(), -1);

    player.SetClip(media::VideoClip::Load("Intro"));
    // The texture is handed over once, before playback; the later frame checks all read through
    // this same pointer.
    image.SetTexture(player.Texture());
    player.Play();
    EXPECT_EQ(image.CurrentFrame(), -1);  // not prepared yet
    ASSERT_TRUE(loop.RunUntil([&] { return player.IsPlaying(); }, core::Seconds(1)));
    EXPECT_EQ(image.TextureSource(), "Intro");
    // Counted from the moment playing began: 1.5 s at 30 frames per second gives frame 45.
    loop.RunFor(core::Milliseconds(1500));
    EXPECT_EQ(image.CurrentFrame(), player.Frame());
    EXPECT_EQ(image.CurrentFrame(), 45);
    // That makes 3.5 s in all, past the three-second end, so the zero-based index rests at 89.
    loop.RunFor(core::Seconds(2));
    EXPECT_EQ(image.CurrentFrame(), 89);  // the last frame stays shown at the end
    player.Stop();
    EXPECT_EQ(image.CurrentFrame(), -1);
    image.SetTexture(nullptr);
    EXPECT_EQ(image.TextureSource(), "");
}

}  // namespace
}  // namespace platform::ui::testing
