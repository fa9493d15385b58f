/*
 * Turns the status and percentage events of a location's content record into the look of its globe
 * pin. InitPin must run after Awake has found the child objects; it keeps the record and
 * subscribes to both events. Status changes go through RefreshPin, which picks the look from the
 * record's current status, while percentages only move the ring. The celebration has two ways in:
 * a download seen running that then completes, and CheckJustCompleted, which reads the cub's
 * progress instead.
 */
#include "globe/earth_pin.h"

#include <fmt/format.h>

#include <utility>

#include "backend/dlc.h"
#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "state/catalogues/location_meta.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

void EarthPin::Awake() {
    const platform::scene::Transform& root = GetTransform();
    progress = FindChild(root, "Progress");
    progressImage = FindChildComponent<platform::ui::Image>(root, "Progress");
    download = FindChild(root, "Download");
    if (auto* button = GetComponent<platform::ui::Button>())
        button->OnClick().AddListener(this, &EarthPin::HandleClick);
}

void EarthPin::OnDestroy() {
    // The record is not owned by the pin and holds a handler bound to it, so the pin must leave
    // before it goes. The pointer is null if InitPin never found a record.
    if (locationDlc) locationDlc->StatusChanged().Remove(this, &EarthPin::HandleDlcStatusChanged);
    percentCompleteChanged.Reset();
}

void EarthPin::HandleClick() {
    if (onClick) onClick(*this);
}

void EarthPin::InitPin(std::function<void(EarthPin&)> handler) {
    isSmall = false;
    // A location without a catalogue row keeps its pin at normal size.
    for (const LocationMeta& row : LocationMeta::Locations())
        if (row.Location == Location) isSmall = row.IsComingSoon;
    onClick = std::move(handler);
    try {
        // Only the address is kept; null marks an unbound pin, which the other methods test before
        // reading a status.
        locationDlc = &Dlc::GetLocationDlc(Location);
    } catch (const platform::core::Exception& error) {
        // A location the content check has not reached yet: the pin keeps its template's look.
        Log::Error(fmt::format("EarthPin.InitPin() no content record for {}: {}", Location, error.what()));
        locationDlc = nullptr;
    }
    cub = CubStore::SelectedCub();
    if (!locationDlc) {
        RefreshPin();
        return;
    }
    locationDlc->StatusChanged().Add(this, &EarthPin::HandleDlcStatusChanged);
    percentCompleteChanged =
        locationDlc->PercentCompleteChanged().Subscribe(this, &EarthPin::HandlePercentCompleteChanged);
}

void EarthPin::HandleDlcStatusChanged(DlcStatus) {
    // The status passed in is ignored: RefreshPin asks the record itself, so events and direct
    // calls share one path.
    RefreshPin();
}

void EarthPin::RefreshPin() {
    if (!locationDlc) {
        Log::Warning(fmt::format("EarthPin.RefreshPin() - ABORTED this.locationDlc is null {}", Location));
        return;
    }
    switch (locationDlc->Status()) {
        // Pending leaves the current look untouched.
        case DlcStatus::Pending:
            break;
        case DlcStatus::Ready:
            ShowDownloadReady();
            break;
        case DlcStatus::Downloading:
            isDownloading = true;
            ShowDownloadProgress();
            break;
        case DlcStatus::Complete:
            // The flag tells a download seen running from content that was already there. Clearing
            // it first makes a later refresh at Complete show the bare pin without another
            // celebration.
            if (isDownloading) {
                isDownloading = false;
                AnimateDownloadComplete();
            } else {
                ShowComplete();
            }
            break;
    }
}

void EarthPin::HandlePercentCompleteChanged(float percentComplete, float interval) {
    // A percentage arriving outside Downloading must not move a ring that is hidden.
    if (!locationDlc || locationDlc->Status() != DlcStatus::Downloading) return;
    platform::ui::Image* ring = progressImage.Get();
    if (!ring) return;
    platform::scene::Handle<platform::ui::Image> target = ring;
    // Starts from the fill now shown, so the ring glides between reports: at 0.2 and told 0.5, it
    // covers 0.2 to 0.5 in `interval`. The handle lets a step do nothing once the image is gone.
    Tween::Value(GetGameObject(), ring->FillAmount(), percentComplete, interval, [target](float value) {
        if (platform::ui::Image* image = target.Get()) image->SetFillAmount(value);
    });
}

void EarthPin::ShowDownloadReady() {
    if (auto* ring = progress.Get()) ring->SetActive(false);
    if (auto* offer = download.Get()) offer->SetActive(true);
}

void EarthPin::ShowDownloadProgress() {
    if (auto* ring = progress.Get()) ring->SetActive(true);
    if (auto* image = progressImage.Get()) image->SetFillAmount(0);
    if (auto* offer = download.Get()) offer->SetActive(false);
}

void EarthPin::ShowComplete() {
    if (auto* ring = progress.Get()) ring->SetActive(false);
    if (auto* offer = download.Get()) offer->SetActive(false);
}

void EarthPin::AnimateDownloadComplete() {
    platform::core::Forget(AnimateAsync());
}

platform::core::Task<> EarthPin::AnimateAsync() {
    if (isAnimating) co_return;
    co_await platform::core::Delay(CelebrationDelayMs);
    ShowComplete();
    isAnimating = true;
    GetTransform().SetLocalScale(Vector3(PinScale, PinScale, 0));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("RevealBoing");
    Tween::Scale(GetGameObject(), CelebrationScale, CelebrationSeconds)
        .SetEase(Ease::Punch)
        .SetOnComplete(this, &EarthPin::EndAnimation);
}

void EarthPin::EndAnimation() {
    isAnimating = false;
}

bool EarthPin::CheckJustCompleted() {
    if (!locationDlc || locationDlc->Status() != DlcStatus::Complete || !IsPrimary) return false;
    const std::shared_ptr<Cub> bound = cub.lock();
    if (!bound) return false;
    // Taken by reference, so that clearing the flag below reaches the cub's own record and the
    // next check returns false.
    LocationData& data = bound->GetLocationData(Location);
    if (!data.JustCompleted()) return false;
    AnimateDownloadComplete();
    data.SetJustCompleted(false);
    return true;
}

}  // namespace Ostrevan
