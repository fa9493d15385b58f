/*
 * Builds the object tree of the trees-video view in code. One call makes the view under the
 * navigator's object, hangs the video, the count, the logos, the host and the back button below
 * it, fills a sound bank on a child of its own, and attaches the view component at the end. The
 * objects are told apart by the names given here, so a renamed one must be renamed wherever it is
 * looked up.
 */
#include "scenes/tree_collection_screen.h"

#include <string>

#include "avatar/tree_collection_view.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"
#include "shell/local_audio.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::ui::RectTransform;

void MakeTreeCollectionView(GameObject& views) {
    GameObject& view = MakeView("TreeCollectionView", views);
    GameObject& player = platform::ui::CreateUiObject("VideoPlayer", view);
    RectTransform::Of(player).Stretch();
    // Black until the clip is prepared, so the view never shows an old frame.
    player.AddComponent<platform::ui::RawImage>().SetColor(platform::scene::Color::Black());
    // The player shares its object with the raw image, which is already black by the time the clip
    // is set.
    player.AddComponent<platform::media::VideoPlayer>().SetClip(
        platform::media::VideoClip::Load("TreeCollection"));

    GameObject& count = MakeRect("TreeCount", view, {520, 180}, {0, 120});
    // The group sits on the parent of the box and its label, so one group covers both.
    count.AddComponent<platform::ui::CanvasGroup>();
    GameObject& box = MakeBox("TextBox", count, {520, 180}, {0, 0}, "TreeCollectionCountBox");
    // The label is built without text, since the count is not known here.
    MakeLabel("Text", box, {480, 140}, "").SetFontSize(96);

    MakeBox("Logos", view, {900, 300}, {0, 300}, "TreeCollectionLogos")
        .AddComponent<platform::ui::CanvasGroup>();

    GameObject& container = MakeRect("HostContainer", view, {1920, 1080}, {0, 0});
    GameObject& host = MakeRect("Host", container, {500, 700}, {560, -190});
    host.AddComponent<platform::anim::UiSkeleton>(TreeCollectionHost);

    MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");

    GameObject& bank = platform::ui::CreateUiObject("Audio", view);
    auto& sounds = bank.AddComponent<LocalAudio>().Sounds;
    // Each entry is listed under its short name but loads the prefixed clip: "1" plays
    // "TreeCollection1".
    for (const char* name : {"VideoMusic", "1", "2", "3", "4", "5"})
        sounds.emplace_back(name, platform::media::AudioClip::Load(std::string("TreeCollection") + name));
    // Attached after the children and the bank, so the component never sits on a half-built view.
    view.AddComponent<TreeCollectionView>();
}

}  // namespace Ostrevan::Scenes
