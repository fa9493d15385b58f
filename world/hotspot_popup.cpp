/*
 * Shows, hides and animates a hotspot's popup and passes on its confirm click. Init fills the
 * title and pictures through the components Awake found, Show then drops and fades the popup in
 * and starts the slideshow, and Hide stops it and deactivates the object. The busy flag gates the
 * button: it starts set, clears when the fade-in completes and is set again by a click or by Hide.
 */
#include "world/hotspot_popup.h"

#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "shell/audio_manager.h"
#include "world/hotspot_sprites.h"
#include "world/player1.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

namespace {

constexpr platform::scene::Color White = platform::scene::Color::White();
// White with no alpha, so a hidden picture needs only its alpha tweened to appear.
constexpr platform::scene::Color ZeroAlpha = White.WithAlpha(0);

/// The component `T` of the child at `path`, or none.
template <class T>
T* ChildComponent(const platform::scene::Transform& transform, const char* path) {
    platform::scene::Transform* child = transform.Find(path);
    return child ? child->GetGameObject().GetComponent<T>() : nullptr;
}

}  // namespace

std::string HotspotPopup::GetTitleText(Hotspot hotspot) {
    switch (hotspot) {
        case Hotspot::Comic1:
        case Hotspot::Comic2:
        case Hotspot::MySchool:
            return "Story";
        case Hotspot::Pictures:
            return "Facts";
        case Hotspot::Video:
        case Hotspot::Animals:
            return "Video";
        case Hotspot::Soundboard:
            return "Sounds";
        case Hotspot::Quiz:
            return "Quiz";
        case Hotspot::Song:
            return "Song";
        case Hotspot::BeatTheClock:
        case Hotspot::RunnerGame:
        case Hotspot::WheresQuorble:
            return "Game";
        default:
            return "Puzzle";
    }
}

void HotspotPopup::Awake() {
    const auto& transform = GetTransform();
    using platform::ui::CanvasGroup;
    popupCanvasGroup = ChildComponent<CanvasGroup>(transform, "Canvas");
    contentCanvasGroup = ChildComponent<CanvasGroup>(transform, "Canvas/Content");
    imagesCanvasGroup = ChildComponent<CanvasGroup>(transform, "Canvas/Content/Mask/Images");
    title = ChildComponent<platform::ui::Text>(transform, "Canvas/Content/Title");
    if (auto* button = ChildComponent<platform::ui::Button>(transform, "Canvas/Button"))
        button->OnClick().AddListener(this, &HotspotPopup::HandleButtonClick);
    // The resting height is read once, before Show moves the popup; reading it later could catch a
    // drop halfway.
    popupTargetY = transform.LocalPosition().y;
    // A world canvas is seen, and pressed, through the scene's main camera.
    if (auto* canvas = ChildComponent<platform::ui::Canvas>(transform, "Canvas");
        canvas && canvas->GetRenderMode() == platform::ui::RenderMode::WorldSpace &&
        !canvas->WorldCamera().IsSet())
        if (platform::scene::Camera* camera = platform::scene::Camera::Main())
            canvas->SetWorldCamera(platform::ui::CanvasCamera::Of(*camera));
}

void HotspotPopup::Init(Hotspot hotspot) {
    if (title) title->SetText(GetTitleText(hotspot));
    images.clear();
    if (!imagesCanvasGroup) return;
    const std::vector<std::string> pictures = HotspotSprites::GetSprites(hotspot);
    std::size_t i = 0;
    // With two pictures and four images, the first two images are filled and the other two are
    // cleared and deactivated; pictures beyond the last image are dropped.
    for (platform::ui::Image* image : imagesCanvasGroup->GetComponentsInChildren<platform::ui::Image>(true)) {
        const bool shown = i < pictures.size();
        image->SetSprite(shown ? std::string_view(pictures[i]) : std::string_view());
        image->GetGameObject().SetActive(shown);
        if (shown) images.emplace_back(image);
        ++i;
    }
}

void HotspotPopup::Show() {
    GetGameObject().SetActive(true);
    // Ends a fade-out still running, whose completion would otherwise deactivate the popup just
    // shown.
    if (popupCanvasGroup) Tween::Cancel(*popupCanvasGroup);
    if (contentCanvasGroup) contentCanvasGroup->SetAlpha(1);
    if (imagesCanvasGroup) imagesCanvasGroup->SetAlpha(1);
    // For a resting y of 1.5 the drop starts at 3.5.
    Tween::MoveLocalY(*this, popupTargetY, DropSeconds)
        .SetFrom(popupTargetY + DropHeight)
        .SetEase(Ease::OutCubic);
    // Without a canvas group no fade will report completion, so the button is freed at once.
    if (popupCanvasGroup)
        Tween::AlphaCanvas(*popupCanvasGroup, 1, FadeSeconds).SetOnComplete(this, &HotspotPopup::HandleShown);
    else
        isBusy = false;
    StartSlideShow();
}

void HotspotPopup::Hide(bool immediate) {
    isBusy = true;
    slideShowActive = false;
    // Stops the pending cross-fade, so its completion does not advance the slides of a hidden
    // popup.
    for (const auto& image : images)
        if (image) Tween::Cancel(*image);
    if (!popupCanvasGroup || immediate) {
        if (popupCanvasGroup) {
            // An unfinished fade-in must not go on to raise the alpha and free the button.
            Tween::Cancel(*popupCanvasGroup);
            popupCanvasGroup->SetAlpha(0);
        }
        GetGameObject().SetActive(false);
        return;
    }
    Tween::AlphaCanvas(*popupCanvasGroup, 0, FadeSeconds).SetOnComplete(this, &HotspotPopup::HandleHidden);
}

void HotspotPopup::HandleHidden() {
    GetGameObject().SetActive(false);
}

void HotspotPopup::HandleButtonClick() {
    if (isBusy) return;
    // Set before OnSubmit runs, so a second click cannot submit twice.
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    if (OnSubmit) OnSubmit();
}

// ---- the slideshow: each picture holds, then cross-fades into the next, round and round ----

void HotspotPopup::StartSlideShow() {
    slideIndex = 0;
    // A lone picture has nothing to fade into, and a size of 0 must not reach the modulo in
    // NextSlide.
    if (images.size() <= 1) return;
    slideShowActive = true;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i]) images[i]->SetColor(i == 0 ? White : ZeroAlpha);
    NextSlide();
}

void HotspotPopup::NextSlide() {
    if (!slideShowActive) return;
    const std::size_t next = (slideIndex + 1) % images.size();
    if (!images[next] || !images[slideIndex]) return;
    // Both fades wait 1 s. The next picture is opaque at 1.4 s and the current one gone at 1.5 s,
    // so the step to the next slide hangs on the later fade. With three pictures the index runs 0,
    // 1, 2, 0.
    Tween::Alpha(*images[next], 1, CrossFadeSeconds - 0.1f).SetDelay(HoldSeconds);
    Tween::Alpha(*images[slideIndex], 0, CrossFadeSeconds)
        .SetDelay(HoldSeconds)
        .SetOnComplete(this, &HotspotPopup::AdvanceSlide);
}

void HotspotPopup::AdvanceSlide() {
    slideIndex = (slideIndex + 1) % images.size();
    NextSlide();
}

// ---- see-through while the avatar stands under it ----

void HotspotPopup::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    // Fades only the content group; the confirm button lies outside it and keeps its opacity.
    if (contentCanvasGroup && Player1::IsCollectionCollider(other))
        Tween::AlphaCanvas(*contentCanvasGroup, 0.9f, 0.2f);
}

void HotspotPopup::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (contentCanvasGroup && Player1::IsCollectionCollider(other))
        Tween::AlphaCanvas(*contentCanvasGroup, 1, 0.2f);
}

}  // namespace Ostrevan
