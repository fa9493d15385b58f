/*
 * Presents one hotspot in a modal with a title, a panel of pictures and a spoken line, then either
 * closes or opens the hotspot's scene. Opening goes through the lifecycle, with InitModal choosing
 * the content and StartModal starting the voice-over. The hotspot stored by InitModal is the one a
 * later submit acts on. The slideshow is a chain of tweens whose completion handlers start the
 * next step, so cancelling the tween stops it. Both click handlers take the lifecycle's busy flag,
 * which lets one click through and drops the rest.
 */
#include "world/hotspot_modal.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "backend/analytics.h"
#include "backend/global.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "world/location_manager.h"
#include "world/player1.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Transform;
using platform::tween::Tween;
using platform::ui::Image;

void HotspotModal::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    content = FindChild(root, "Container/Inner/Mask/Content");
    titleText = FindChildComponent<platform::ui::Text>(root, "Container/Inner/Mask/Header/TitleText");
    submitButton = FindChild(root, "Container/Controls/SubmitButton");
    WireButton(root, "Container/Controls/CloseButton", this, &HotspotModal::HandleCloseClick);
    WireButton(root, "Container/Controls/SubmitButton", this, &HotspotModal::HandleSubmitClick);
    if (GameObject* panels = content.Get())
        for (std::size_t i = 0; i < panels->GetTransform().ChildCount(); ++i)
            panels->GetTransform().GetChild(i).GetGameObject().SetActive(false);
    lifecycle.Setup();
    sceneSwitch.Watch(this, &HotspotModal::HandleSceneOpenFailed);
}

void HotspotModal::OnDestroy() {
    audioTask.Cancel();
}

// ---- the tables, in the current location ----

std::string HotspotModal::GetTitle(Hotspot shown) {
    return HotspotModalTables::Title(Global::CurrentLocation(), shown);
}

std::optional<HotspotModalScene> HotspotModal::GetSceneName(Hotspot shown) {
    return HotspotModalTables::Scene(Global::CurrentLocation(), shown);
}

// ---- the opening ----

void HotspotModal::OpenModal(Hotspot shown, std::function<void()> callback) {
    HotspotModal* inst = RequireInstance("OpenModal");
    if (!inst) {
        // With no modal to close later, the callback runs now, so a caller that continues from it
        // is not left waiting.
        if (callback) callback();
        return;
    }
    inst->Open(shown, std::move(callback));
}

void HotspotModal::Open(Hotspot shown, std::function<void()> onClose) {
    lifecycle.Open([this, shown] { InitModal(shown); },
                   [this, shown] {
                       // Balanced by OnCutsceneClosed in Close; the submit path that opens a scene
                       // leaves without that call.
                       LocationManager::OnCutsceneOpened();
                       StartModal(shown);
                   });
    callback = std::move(onClose);
}

void HotspotModal::InitModal(Hotspot shown) {
    hotspot = shown;
    if (platform::ui::Text* title = titleText.Get()) title->SetText(GetTitle(shown));
    if (GameObject* submit = submitButton.Get()) submit->SetActive(shown != Hotspot::Sentences);

    const std::string panelName = ToString(shown);
    GameObject* panel = nullptr;
    if (GameObject* panels = content.Get())
        for (std::size_t i = 0; i < panels->GetTransform().ChildCount(); ++i) {
            GameObject& child = panels->GetTransform().GetChild(i).GetGameObject();
            // The panel is found by name, so a child of Content has to be named exactly as
            // ToString(shown) gives it. The first match wins; a duplicate is switched off with the
            // others.
            const bool isPanel = !panel && child.Name() == panelName;
            child.SetActive(isPanel);
            if (isPanel) panel = &child;
        }

    cub = CubStore::SelectedCub();
    locationData = cub ? &CubStore::GetLocationData() : nullptr;
    if (!cub) Log::Warning("HotspotModal.InitModal() no selected cub: a submit counts no visit");

    if (panel) {
        StartSlideShow(*panel);
    } else {
        Log::Warning(fmt::format("HotspotModal.InitModal() no pictures for {}", shown));
        slideShowActive = false;
        tween.Cancel();
    }
}

void HotspotModal::StartModal(Hotspot shown) {
    // A line left from an earlier opening restores the music before this one lowers it.
    audioTask.Cancel();
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayVoiceOver(shown, audioTask.Token()));
}

Task<> HotspotModal::PlayVoiceOver(Hotspot shown, CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) co_return;
    // The minimum keeps music that is already quieter than DuckedMusicVolume at its own level
    // instead of raising it for the line.
    const float previous = audio->SetVolume("Music", std::min(DuckedMusicVolume, audio->GetVolume("Music")));
    const std::string name = fmt::format("Hotspot{}", shown);
    Log::Info(fmt::format("HotspotModal.StartModal() {}", name));
    const Task<> line = audio->PlaySoundAsync(name, token, 0, 0);
    // Played out, stopped or missing from the scene's sounds: the music comes back in every case.
    co_await platform::core::OutcomeOf(line);
    // The manager is looked up again because it may have been destroyed while the line was
    // playing.
    if (AudioManager* still = AudioManager::Instance()) still->SetVolume("Music", previous);
}

// ---- the slideshow ----

void HotspotModal::StartSlideShow(GameObject& hotspotContent) {
    tween.Cancel();
    slides.clear();
    for (Image* image : hotspotContent.GetComponentsInChildren<Image>()) slides.emplace_back(image);
    // RunSlide needs at least two pictures: a single one would count as both first and last and
    // fade itself out.
    if (slides.size() <= 1) return;
    slideShowActive = true;
    for (std::size_t i = 0; i < slides.size(); ++i)
        slides[i]->SetColor(i == 0 ? platform::scene::Color::White() : zeroAlpha);
    slideIndex = 0;
    RunSlide();
}

// Starts one fade and returns; the completion handler moves on. With pictures A, B and C, B fades
// in over A and the index becomes 1, then C fades in over B and it becomes 2. As 2 + 1 reaches the
// size, A is made opaque beneath C, C fades out, and the index returns to 0. If a picture it needs
// is gone, no tween starts and the show stops there.
void HotspotModal::RunSlide() {
    if (!slideShowActive) return;
    if (slideIndex + 1 >= slides.size()) {
        // The last picture fades out over the first, which waits under it.
        if (Image* first = slides[0].Get()) first->SetColor(platform::scene::Color::White());
        Image* last = slides[slideIndex].Get();
        if (!last) return;
        tween = Tween::Alpha(*last, 0, SlideFadeSeconds)
                    .SetDelay(SlideDelaySeconds)
                    .SetRecursive(false)
                    .SetOnComplete(this, &HotspotModal::HandleLastSlideFaded);
    } else {
        Image* next = slides[slideIndex + 1].Get();
        if (!next) return;
        tween = Tween::Alpha(*next, 1, SlideFadeSeconds)
                    .SetDelay(SlideDelaySeconds)
                    .SetRecursive(false)
                    .SetOnComplete(this, &HotspotModal::HandleSlideShown);
    }
}

void HotspotModal::HandleSlideShown() {
    // Hidden only once the next picture is opaque, so no gap shows. Left visible, B would appear
    // instead of A when C fades out at the end of the round.
    if (Image* covered = slides[slideIndex].Get()) covered->SetColor(zeroAlpha);
    ++slideIndex;
    RunSlide();
}

void HotspotModal::HandleLastSlideFaded() {
    slideIndex = 0;
    RunSlide();
}

// ---- the clicks ----

void HotspotModal::CancelAudio() {
    audioTask.Cancel();
}

void HotspotModal::OnPointerClick(platform::ui::PointerEventData&) {
    HandleCloseClick();
}

void HotspotModal::HandleCloseClick() {
    if (lifecycle.IsBusy()) return;
    // Taken before anything else happens, so a second tap or a submit during the closing is
    // ignored.
    lifecycle.SetBusy(true);
    CancelAudio();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    Close();
}

void HotspotModal::Close(bool releaseBusy) {
    slideShowActive = false;
    tween.Cancel();
    LocationManager::OnCutsceneClosed();
    lifecycle.Close([this, releaseBusy] {
        if (releaseBusy) lifecycle.SetBusy(false);
        // The callback runs from a copy because it may open the modal again, and Open would then
        // replace the stored function while it is still executing.
        if (const std::function<void()> done = callback) done();
    });
}

void HotspotModal::HandleSceneOpenFailed() {
    // The submit that asked for the scene still holds the busy flag, so it is released here;
    // otherwise the modal's buttons would stay dead.
    Close(true);
}

void HotspotModal::HandleSubmitClick() {
    if (lifecycle.IsBusy()) return;
    lifecycle.SetBusy(true);
    CancelAudio();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();

    const std::optional<HotspotModalScene> scene = GetSceneName(hotspot);
    if (!scene) {
        // Nothing can open: no visit to count or report, and the child gets the scene back instead of a
        // modal that stays busy on screen.
        Close(true);
        return;
    }
    // Saved while the avatar still exists in this scene, so that the return can put it back in the
    // hotspot's zone.
    Player1::SavePosition();
    if (locationData) locationData->IncrementHotspotVisitedCount();
    // Read before the switch is requested, so the event logged at the end names the location where
    // the child tapped.
    const Location location = Global::CurrentLocation();
    sceneSwitch.Asked(scene->Key);
    if (scene->VideoArgs)
        ViewManager::OpenSceneTrans(scene->Key, std::make_shared<VideoViewArgs>(hotspot));
    else
        ViewManager::OpenSceneTrans(scene->Key, ViewArgsPtr());
    if (!scene->Event.empty()) Analytics::LogEvent(scene->Event);
    Analytics::LogEvent_HotspotOpened(location, hotspot);
}

}  // namespace Ostrevan
