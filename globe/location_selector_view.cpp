/*
 * Runs the globe screen, from its opening sounds to the choice of a location. Opening the view
 * resets the globe, switches the ambience and plays the voice-over asked for, after the feature
 * modal when one is due. Back, cub button and pin clicks share one gate, `isBusy`: an accepted
 * click shuts it, and it stays shut while a card is up or another view or scene is being opened. A
 * pin click starts a download or opens the card, and a submitted card leads to the location's
 * scene. `audioTask` cancels the current sound sequence.
 */
#include "globe/location_selector_view.h"

#include <fmt/format.h>

#include <memory>

#include "backend/analytics.h"
#include "backend/dlc.h"
#include "globe/earth.h"
#include "globe/earth_modal.h"
#include "globe/earth_pin.h"
#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/feature_modal.h"
#include "shell/view_manager.h"
#include "state/log.h"
#include "state/sys_config.h"

namespace Ostrevan {

using platform::core::Task;
using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

void LocationSelectorView::Awake() {
    if (platform::ui::Button* back = BackButton.Get())
        back->OnClick().AddListener(this, &LocationSelectorView::HandleBackClick);
    if (Ostrevan::CubButton* cub = CubButton.Get()) cub->OnClick = [this] { HandleCubButtonClick(); };
    earth = GetComponentInChildren<Earth>(true);
    if (Earth* globe = earth.Get()) globe->OnPinClick = [this](EarthPin& pin) { HandleEarthPinClick(pin); };
    sceneSwitch.Watch(this, &LocationSelectorView::HandleSceneOpenFailed);
    earthModal = GetComponentInChildren<EarthModal>(true);
    if (EarthModal* card = earthModal.Get())
        card->OnClose = [this](Location location, bool submitted) {
            HandleEarthModalClose(location, submitted);
        };
}

void LocationSelectorView::OnViewOpen(ViewArgsPtr args) {
    // Reopens the gate that the click leading away from this screen left shut.
    isBusy = false;
    // Missing arguments, or arguments of another type, both give null here and so the default
    // voice-over.
    const auto* given = dynamic_cast<const LocationSelectorViewArgs*>(args.get());
    const LocationSelectorVO vo = given ? given->VO : LocationSelectorVO::PickAnEnvironment;
    if (!isInitialised) {
        isInitialised = true;
        if (Earth* globe = earth.Get()) globe->InitEarth();
    }
    platform::core::Forget(SwitchAudio("MusicUI", "LocationSelectorAmbience", AudioSwitchMs));
    if (Ostrevan::CubButton* cub = CubButton.Get()) {
        cub->Refresh();
        // For ViewCubHub the button starts at scale 0, and PlaySoundsAsync pops it up to 1 later;
        // otherwise it stands at full size at once.
        const float scale = vo == LocationSelectorVO::ViewCubHub ? 0.0f : 1.0f;
        cub->GetTransform().SetLocalScale(Vector3(scale, scale, scale));
    }
    if (Earth* globe = earth.Get()) globe->ResetPosition();
    if (SysConfig::IsFeatureModalRequired()) {
        // Shut before the delay starts, so no click gets in ahead of the modal;
        // HandleFeatureModalClosed opens it again.
        isBusy = true;
        platform::core::Forget(OpenFeatureModalAsync(vo));
    } else {
        PlaySounds(vo);
    }
}

Task<> LocationSelectorView::OpenFeatureModalAsync(LocationSelectorVO vo) {
    co_await platform::core::Delay(FeatureModalDelayMs);
    const platform::scene::Handle<LocationSelectorView> self = this;
    // The callback holds a handle, so a modal closed after the view has gone does nothing.
    FeatureModal::OpenModal([self, vo] {
        if (LocationSelectorView* view = self.Get()) view->HandleFeatureModalClosed(vo);
    });
}

void LocationSelectorView::HandleFeatureModalClosed(LocationSelectorVO vo) {
    SysConfig::OnFeatureModalShown();
    PlaySounds(vo);
    isBusy = false;
}

void LocationSelectorView::OnViewClose() {
    audioTask.Cancel();
    platform::core::Forget(SwitchAudio("LocationSelectorAmbience", "MusicUI", AudioSwitchMs));
}

std::string LocationSelectorView::GetVOName(LocationSelectorVO vo) {
    switch (vo) {
        case LocationSelectorVO::PickAnEnvironment:
            return "LocationSelectorVO";
        case LocationSelectorVO::ViewCubHub:
            return "LocationSelectorCubHub";
        case LocationSelectorVO::None:
            break;
    }
    return {};
}

// Each sequence needs a fresh source, since a token already cancelled would end it at its first
// wait.
void LocationSelectorView::PlaySounds(LocationSelectorVO vo) {
    // The sequence before is not cancelled here: a pin click or leaving the screen does that.
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlaySoundsAsync(vo, audioTask.Token()));
}

// The waits add up: ViewCubHub waits CubButtonDelayMs, pops the button, then waits
// VoiceOverDelayMs before speaking. The others have only the second wait, and a vo without a name
// ends at once. OutcomeOf turns a cancelled wait into a result, so the sequence stops quietly
// instead of throwing.
Task<> LocationSelectorView::PlaySoundsAsync(LocationSelectorVO vo, platform::core::CancellationToken token) {
    const std::string name = GetVOName(vo);
    if (name.empty()) co_return;
    if (vo == LocationSelectorVO::ViewCubHub) {
        const auto waited =
            co_await platform::core::OutcomeOf(platform::core::Delay(CubButtonDelayMs, token));
        if (!waited.Succeeded()) co_return;
        if (Ostrevan::CubButton* cub = CubButton.Get())
            Tween::Scale(cub->GetGameObject(), 1, CubButtonPopSeconds).SetEase(Ease::OutElastic);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("RevealBoing");
    }
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(VoiceOverDelayMs, token));
    if (!waited.Succeeded()) co_return;
    AudioManager* audio = AudioManager::Instance();
    if (!audio) co_return;
    const auto said = co_await platform::core::OutcomeOf(audio->PlaySoundAsync(name, token, 0, 0));
    if (said.Failed()) Log::Warning(fmt::format("LocationSelectorView.PlaySounds() {}", said.Message()));
}

// The names are taken by value because the coroutine still needs `to` after its wait, when the
// caller's strings may be gone.
Task<> LocationSelectorView::SwitchAudio(std::string from, std::string to, int delayMs) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(from);
    co_await platform::core::Delay(delayMs);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop(to);
}

void LocationSelectorView::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    ViewManager::OpenViewFade("CubSelectorView");
}

// Needs no view instance, so the hub can call it whatever has become of this one. None has no
// voice-over name, so the return is unspoken.
void LocationSelectorView::ReturnFromCubHub() {
    ViewManager::OpenViewFade("LocationSelectorView",
                              std::make_shared<LocationSelectorViewArgs>(LocationSelectorVO::None));
}

void LocationSelectorView::HandleCubButtonClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    ViewManager::OpenViewFade("CubHubView", std::make_shared<CubHubViewArgs>(&ReturnFromCubHub));
}

void LocationSelectorView::HandleEarthPinClick(EarthPin& pin) {
    if (isBusy) return;
    isBusy = true;
    LocationDlc* dlc = nullptr;
    try {
        dlc = &Dlc::GetLocationDlc(pin.Location);
    } catch (const platform::core::Exception& error) {
        Log::Error(fmt::format("LocationSelectorView.HandleEarthPinClick() no content record for {}: {}",
                               pin.Location, error.what()));
    }
    // A location without a record counts as Pending, so its click is ignored below, and `dlc`
    // cannot be null in the Ready branch.
    const DlcStatus status = dlc ? dlc->Status() : DlcStatus::Pending;
    if (status == DlcStatus::Complete) {
        // Stops the screen's own sequence so that it does not talk over the card.
        audioTask.Cancel();
        if (EarthModal* card = earthModal.Get()) {
            card->Open(pin.Location);
            // Returns with the gate shut; closing the card unsubmitted opens it.
            return;
        }
        Log::Error("LocationSelectorView.HandleEarthPinClick() no location card");
    } else if (status == DlcStatus::Ready) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
        dlc->BeginDownload();
    } else {
        Log::Warning(
            fmt::format("LocationSelectorView.HandleEarthPinClick() Click ignored for Status {}", status));
    }
    // Reached when no card went up: a download was started, the click was ignored or the card is
    // absent. Nothing will report back, so the gate opens here.
    isBusy = false;
}

void LocationSelectorView::HandleEarthModalClose(Location location, bool wasSubmitted) {
    if (!wasSubmitted) {
        isBusy = false;
        return;
    }
    // The gate stays shut through the delay and the scene change, so a second click cannot start
    // another; HandleSceneOpenFailed frees it if the scene does not open.
    platform::core::Forget(OpenLocationAsync(location));
}

Task<> LocationSelectorView::OpenLocationAsync(Location location) {
    if (Ostrevan::CubButton* cub = CubButton.Get()) cub->SetCubSelected();
    co_await platform::core::Delay(OpenSceneDelayMs);
    // The location fills both places: one printed as City gives "City/CityScene".
    const std::string scene = fmt::format("{0}/{0}Scene", location);
    sceneSwitch.Asked(scene);
    ViewManager::OpenScene(scene);
    Analytics::LogEvent_LocationOpened(location);
}

void LocationSelectorView::HandleSceneOpenFailed() {
    // The card's close reports an unsubmitted card, which frees the globe.
    if (EarthModal* card = earthModal.Get())
        card->Close();
    else
        isBusy = false;
}

}  // namespace Ostrevan
