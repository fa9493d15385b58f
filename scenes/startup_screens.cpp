/*
 * Builds the screens of the start-up as object trees and adds the component that drives each one
 * last, when its children are in place. The splash, intro video and welcome screen become views
 * under the navigator's object, while the two modals and the countdown share a separate root
 * canvas. The code only sets up objects; showing, hiding and playing are left to the components.
 */
#include "scenes/startup_screens.h"

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"
#include "shell/countdown_modal.h"
#include "shell/feature_modal.h"
#include "shell/intro_video_view.h"
#include "shell/messaging_modal.h"
#include "shell/splash_view.h"
#include "shell/video_progress.h"
#include "shell/welcome_view.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// Above the landscape views and the portrait canvas.
constexpr int ModalsSortingOrder = 20;

// The logo is a skeleton drawn on a child of its own, 512 by 256, so it can animate apart from the
// stretched background image.
void MakeSplash(GameObject& views) {
    GameObject& view = MakeView("SplashView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("SplashBackground");
    GameObject& logo = platform::ui::CreateUiObject("LogoSpine", view);
    RectTransform::Of(logo).SetSize({512, 256});
    logo.AddComponent<platform::anim::UiSkeleton>("Logo");
    view.AddComponent<SplashView>();
}

void MakeIntroVideo(GameObject& views) {
    GameObject& view = MakeView("IntroVideoView", views);
    view.AddComponent<platform::ui::Image>().SetColor(platform::scene::Color::Black());
    GameObject& video = platform::ui::CreateUiObject("Video", view);
    RectTransform::Of(video).Stretch();
    GameObject& player = platform::ui::CreateUiObject("Player", video);
    RectTransform::Of(player).Stretch();
    // Black until the clip is prepared, so the view never shows an old frame.
    player.AddComponent<platform::ui::RawImage>().SetColor(platform::scene::Color::Black());
    player.AddComponent<platform::media::VideoPlayer>().SetClip(platform::media::VideoClip::Load("Intro"));

    MakeVideoProgress(view);

    // Placed from the view's centre: on a 1920 by 1080 view the button spans 680 to 920 across and
    // 392 to 488 up, which puts it 40 from the right edge and 52 from the top.
    GameObject& skip = MakeButton("SkipButton", view, {240, 96}, {800, 440}, "SkipButton");
    skip.AddComponent<platform::ui::CanvasGroup>();
    view.AddComponent<IntroVideoView>();
}

void MakeWelcome(GameObject& views) {
    GameObject& view = MakeView("WelcomeView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("WelcomeBackground");
    view.AddComponent<WelcomeView>();
}

void MakeMessagingModal(GameObject& canvas) {
    GameObject* container = nullptr;
    GameObject& modal = MakeModal("MessagingModal", canvas, {1200, 800}, "ModalPanel", container);
    // Half the card is 600 by 400 and half the button 60 by 60, so the offset of 540 by 340 sets
    // the button flush in the top right corner.
    MakeButton("CloseButton", *container, {120, 120}, {540, 340}, "CloseButton");
    MakeButton("SubmitButton", *container, {360, 120}, {0, -300}, "SubmitButton");
    modal.AddComponent<MessagingModal>();
}

void MakeFeatureModal(GameObject& canvas) {
    GameObject* container = nullptr;
    GameObject& modal = MakeModal("FeatureModal", canvas, {1200, 800}, "ModalPanel", container);
    MakeButton("CloseButton", *container, {120, 120}, {540, 340}, "CloseButton");
    GameObject& mask = MakeBox("Mask", *container, {900, 500}, {0, 0}, "FeatureMap");
    MakeBox("Pin", mask, {96, 128}, {0, 0}, "FeaturePin");
    // A child of the card and not of the mask. It spans 260 to 580 across and -420 to -100 up, so
    // it overlaps the lower right corner of the map and reaches 20 below the card.
    MakeBox("Sticker", *container, {320, 320}, {420, -260}, "FeatureSticker");
    modal.AddComponent<FeatureModal>();
}

// Does not go through MakeModal: the overlay has no backdrop image and no "Container" card, just a
// canvas group around the number.
void MakeCountdown(GameObject& canvas) {
    GameObject& overlay = platform::ui::CreateUiObject("CountdownModal", canvas);
    RectTransform::Of(overlay).Stretch();
    overlay.AddComponent<platform::ui::CanvasGroup>();
    GameObject& number = MakeBox("Number", overlay, {400, 400}, {0, 0}, "CountdownNumber");
    GameObject& digit = platform::ui::CreateUiObject("Text", number);
    RectTransform::Of(digit).Stretch();
    digit.AddComponent<platform::ui::Text>().SetFontSize(300);
    overlay.AddComponent<CountdownModal>();
}

}  // namespace

void MakeStartupViews(GameObject& views) {
    MakeSplash(views);
    MakeIntroVideo(views);
    MakeWelcome(views);
}

void MakeStartupModals() {
    // The order of 20 also clears the portrait modals, which sit at 15.
    GameObject& canvas = MakeRootCanvas("Modals", ModalsSortingOrder);
    MakeMessagingModal(canvas);
    MakeFeatureModal(canvas);
    MakeCountdown(canvas);
}

}  // namespace Ostrevan::Scenes
