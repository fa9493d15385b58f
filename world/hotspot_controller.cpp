/*
 * Turns zone, popup and star events into pin, sound and progress changes for one hotspot. Awake
 * wires the callbacks and Init supplies the progress record; until a record is found, the event
 * handlers return without effect because they test hotspotData first. The record's triggered mark
 * picks the branch both on entering and on leaving the zone. The voice-over coroutines share
 * audioTask, which cancels the line and the wait after it, and audioPlaying, a lock that outlasts
 * the sound.
 */
#include "world/hotspot_controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/view_manager.h"
#include "state/log.h"
#include "state/progress/hotspot_data.h"
#include "state/progress/location_data.h"
#include "world/hotspot_pin.h"
#include "world/location_manager.h"
#include "world/star.h"
#include "world/tripwire.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;

void HotspotController::Awake() {
    hotspotPin = GetComponentInChildren<HotspotPin>(true);
    if (hotspotPin) hotspotPin->OnPopupSubmit = [this] { HandlePopupSubmit(); };
    if (Tripwire* zone = GetComponentInChildren<Tripwire>(true)) {
        zone->OnPlayerEnter = [this] { platform::core::Forget(HandleZoneEnter()); };
        zone->OnPlayerExit = [this] { HandleZoneExit(); };
    }
    if (platform::scene::Transform* parent = GetTransform().Parent()) {
        hotspotAnimation = parent->GetGameObject().GetComponent<IHotspotAnimation>();
        hotspotAnimationDelayed = parent->GetGameObject().GetComponent<IHotspotAnimationDelayed>();
    }
    stars.clear();
    if (platform::scene::Transform* group = GetTransform().Find("Stars")) {
        // The index is also the star's position in the stars vector, so the order of the scene's
        // children has to match hotspotData->Stars: reordering them would show and collect the
        // wrong star.
        int index = 0;
        for (Star* star : group->GetGameObject().GetComponentsInChildren<Star>(true)) {
            star->InitStar(index++, [this](int collected) { HandleStarCollected(collected); });
            stars.emplace_back(star);
        }
    }
}

void HotspotController::OnDestroy() {
    // An uncancelled re-arm wait could wake up to 5 s later and write audioPlaying into a
    // destroyed controller.
    if (audioTask) audioTask->Cancel();
}

// ---- binding ----

void HotspotController::Init(LocationData& data, int delayMs) {
    locationData = &data;
    hotspotData = data.Hotspots.GetHotspotData(Hotspot);
    if (!hotspotData) {
        // Every step below reads the record: without one the hotspot must not open anything.
        if (!disabled)
            Log::Error(fmt::format("HotspotController.Init() no progress for {}: hotspot disabled", Hotspot));
        disabled = true;
        if (hotspotPin) hotspotPin->HidePopup(true);
        for (const auto& star : stars)
            if (star) star->Hide();
        return;
    }
    disabled = false;
    if (hotspotPin) hotspotPin->Init(Hotspot);
    if (!IsTriggered() && hotspotPin) {
        hotspotPin->PlayAnimation();
        hotspotPin->HidePopup(true);
    }
    // Coming from "UIScene" drops an old mark, so the first walk-in shows the popup and speaks.
    // Coming back from an activity keeps it, so the avatar reappearing in the zone stays silent.
    if (ViewManager::PreviousSceneName() == "UIScene") SetIsTriggered(false);
    if (hotspotAnimation) hotspotAnimation->Init(*this);
    platform::core::Forget(RevealHotspotStars(delayMs));
}

Task<> HotspotController::RevealHotspotStars(int delayMs) {
    const std::size_t n = std::min(stars.size(), hotspotData->Stars.size());
    bool anyNew = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (Star* star = stars[i].Get())
            star->SetVisibility(hotspotData->Stars[i], hotspotData->NewStars[i], delayMs);
        anyNew = anyNew || hotspotData->NewStars[i];
        // Each new star is announced once, so the flag is cleared after SetVisibility has read it.
        // With Stars {1,1,0} and NewStars {0,1,0}, Star1 is the new one and a single sound follows
        // the delay.
        hotspotData->NewStars[i] = false;
    }
    if (!anyNew) co_return;
    co_await platform::core::Delay(delayMs);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("StarReveal");
}

bool HotspotController::IsTriggered() const {
    return hotspotData && hotspotData->IsTriggered();
}

void HotspotController::SetIsTriggered(bool value) {
    if (hotspotData) hotspotData->SetIsTriggered(value);
}

void HotspotController::SetMapMode() {
    if (hotspotPin) hotspotPin->SetMapMode();
}

void HotspotController::SetExploringMode() {
    if (hotspotPin) hotspotPin->SetExploringMode();
}

void HotspotController::UpdateStatus(int delayMs) {
    if (!hotspotData || !hotspotData->JustCompleted()) return;
    if (hotspotPin) platform::core::Forget(hotspotPin->AnimateStatusComplete(delayMs));
    hotspotData->SetJustCompleted(false);
}

// ---- the zone ----

Task<> HotspotController::HandleZoneEnter() {
    if (!hotspotData) co_return;
    inZone = true;
    if (hotspotAnimation) hotspotAnimation->PlayAnimations();
    if (IsTriggered()) {
        if (hotspotPin) hotspotPin->HidePopup(true);
        co_return;
    }
    if (hotspotPin) hotspotPin->ShowPopup();
    // While the lock is held PlayAudio returns at once, so the delayed attractor then plays
    // straight away instead of after a line.
    co_await PlayAudio();
    if (hotspotAnimationDelayed) hotspotAnimationDelayed->PlayAnimationsDelayed();
}

void HotspotController::HandleZoneExit() {
    if (!hotspotData) return;
    inZone = false;
    if (IsTriggered()) {
        SetIsTriggered(false);
        if (hotspotPin) hotspotPin->PlayAnimation();
        return;
    }
    if (hotspotPin) hotspotPin->ShowPin();
}

void HotspotController::HandlePopupSubmit() {
    if (inZone && hotspotData && OnPopupSubmit) OnPopupSubmit(*this);
}

void HotspotController::HandleStarCollected(int index) {
    if (hotspotData) hotspotData->OnStarCollected(index);
}

// ---- the voice-over ----

void HotspotController::CancelAudio() {
    if (audioTask) audioTask->Cancel();
}

Task<> HotspotController::PlayAudio() {
    if (audioPlaying) co_return;
    // Must come before the new token source is made: the director answers by cancelling every
    // hotspot's voice-over, this one's included, and a source created earlier would be cancelled
    // before its sound began.
    LocationManager::OnHotspotPopupAudioStarted();
    audioPlaying = true;
    audioTask.emplace();
    const CancellationToken token = audioTask->Token();
    AudioManager* audio = AudioManager::Instance();
    if (!audio) throw platform::core::ApplicationError("HotspotController.PlayAudio() no audio service");
    const std::string sound = fmt::format("Hotspot{}", Hotspot);
    Log::Info(fmt::format("HotspotController.PlayAudio() {}", sound));
    const auto played = co_await platform::core::OutcomeOf(audio->PlaySoundAsync(sound, token));
    if (played.Failed()) played.Rethrow();
    // A cancelled line neither failed nor succeeded: it reports no completion but still goes on to
    // release the lock below.
    if (played.Succeeded()) LocationManager::OnHotspotPopupAudioCompleted();
    platform::core::Forget(EnableAudioAfterDelay(AudioRearmMs, token));
}

Task<> HotspotController::EnableAudioAfterDelay(int delayMs, CancellationToken token) {
    // The token is the one the sound used. A line ending at 2500 ms unlocks at 7500 ms; one
    // cancelled at 500 ms finds the token already cancelled, so the wait ends and the lock opens
    // at once.
    co_await platform::core::OutcomeOf(platform::core::Delay(delayMs, std::move(token)));
    audioPlaying = false;
}

}  // namespace Ostrevan
