/*
 * Runs one location's download as a coroutine and tells subscribers about status and progress.
 * DownloadAsync checks the preconditions and handles failures, DownloadSteps makes one or two
 * passes and picks the final status, and DownloadBundles polls one content handle until it is
 * done. A pass returns no result of its own; DownloadSteps asks Dlc afterwards whether content is
 * still needed.
 */
#include "backend/location_dlc.h"

#include <fmt/format.h>

#include "backend/dlc.h"
#include "platform/content/content_delivery.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "state/log.h"

namespace Ostrevan {

namespace {

/// Releases a download's handle however the coroutine that holds it ends.
struct ReleaseOnExit {
    // Held by reference, so the handle must be declared before the guard and outlive it.
    platform::content::DownloadHandle& handle;
    ~ReleaseOnExit() { handle.Release(); }
};

}  // namespace

void DlcStatusChangedEvent::Add(void (*function)(DlcStatus)) {
    std::lock_guard lock(Lock());
    handlers.Add(function);
    function(CurrentStatus());
}

void DlcStatusChangedEvent::Remove(void (*function)(DlcStatus)) {
    std::lock_guard lock(Lock());
    handlers.Remove(function);
}

LocationDlc::LocationDlc() = default;

LocationDlc::LocationDlc(Ostrevan::Location location, DlcStatus status)
    : location(location), status(status) {}

bool LocationDlc::IsDlc() const {
    return Dlc::IsDlc(location);
}

void LocationDlc::BeginDownload() {
    platform::core::Forget(DownloadAsync());
}

platform::core::Task<> LocationDlc::DownloadAsync() {
    if (!IsDlc()) {
        Log::Error("DownloadAsync() location is not Dlc");
        co_return;
    }
    // Refuses a location that is still Pending, already Downloading or Complete.
    if (status != DlcStatus::Ready) {
        Log::Error("DownloadAsync() Status must be Ready in order to download");
        co_return;
    }
    const auto downloaded = co_await platform::core::OutcomeOf(DownloadSteps());
    if (downloaded.Succeeded()) co_return;
    // Left at Downloading, the pin would ignore every tap for the rest of the run.
    Log::Error(fmt::format("DownloadAsync() {} failed: {}", location, downloaded.FullText()));
    // An exception can also arrive after the final status was stored, for instance from a
    // subscriber told of Complete; that status is kept.
    if (status == DlcStatus::Downloading) SetStatus(DlcStatus::Ready);
}

platform::core::Task<> LocationDlc::DownloadSteps() {
    SetStatus(DlcStatus::Downloading);
    Log::Info("DownloadAsync() DownloadBundles() 1");
    co_await DownloadBundles();
    if (!co_await Dlc::IsDownloadNeededAsync(location, "DownloadAsync()")) {
        SetStatus(DlcStatus::Complete);
        co_return;
    }
    Log::Warning("DownloadAsync() DownloadBundles() 2");
    co_await DownloadBundles();
    const bool needed = co_await Dlc::IsDownloadNeededAsync(location, "DownloadAsync()");
    SetStatus(needed ? DlcStatus::Ready : DlcStatus::Complete);
}

platform::core::Task<> LocationDlc::DownloadBundles() {
    auto handle = platform::content::ContentDelivery::Current().Download(Dlc::ContentLabel(location));
    ReleaseOnExit release{handle};
    // A download that finishes within this first 500 ms skips the loop and sends just the closing
    // report.
    co_await platform::core::Delay(UpdateIntervalMs);
    while (!handle.IsDone()) {
        Log::Info(fmt::format("{} Percent: {}", location, handle.PercentComplete()));
        SetPercentComplete(handle.PercentComplete(), UpdateInterval);
        co_await platform::core::Delay(UpdateIntervalMs);
    }
    // The closing report gives 0.25 s, matching the 250 ms wait after it, so a progress bar can
    // reach its end before the status changes.
    SetPercentComplete(handle.PercentComplete(), UpdateInterval * 0.5f);
    co_await platform::core::Delay(UpdateIntervalMs / 2);
    Log::Info(fmt::format("{} DownloadedBytes: {}", location, handle.DownloadedBytes()));
    handle.Release();
}

void LocationDlc::SetStatus(DlcStatus next) {
    Log::Info(fmt::format("LocationDlc.SetStatus() status: {} {}", next, location));
    if (next == status) {
        Log::Warning(fmt::format("SetStatus() status not changed {}", location));
        return;
    }
    // Stored before the event is raised, so a handler that reads Status() sees the new value.
    status = next;
    statusChanged.handlers.Raise(next);
}

void LocationDlc::SetPercentComplete(float percent, float interval) {
    percentComplete = percent;
    percentCompleteChanged.Raise(percent, interval);
}

}  // namespace Ostrevan
