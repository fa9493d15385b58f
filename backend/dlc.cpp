/*
 * Finds out at start-up which locations still have content to download, keeps one `LocationDlc`
 * for each, and can download the ready ones in turn. `Init` launches `InitAsync`, which fills the
 * run's map through `GetDlcStatusAsync` and then completes the start-up task. Callers wait for
 * `StartupTask` before using `GetLocationDlc`, since the map is only partly filled until then.
 */
#include "backend/dlc.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "backend/global.h"
#include "platform/content/content_delivery.h"
#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "state/catalogues/location_meta.h"
#include "state/log.h"

namespace Ostrevan {

namespace {

platform::core::UtcTime UtcNow() {
    return platform::core::RunContext::Current().Loop().UtcNow();
}

double SecondsSince(platform::core::UtcTime start) {
    return platform::core::ToSeconds(UtcNow() - start);
}

std::string Seconds(double seconds) {
    return platform::core::FormatNumber(seconds);
}

}  // namespace

// One run's state; each entry is heap-allocated and owned here, so the references `GetLocationDlc`
// returns stay valid while the map keeps it.
struct Dlc::RunState {
    std::map<Location, std::unique_ptr<LocationDlc>> locations;
    platform::core::TaskCompletionSource<> startupTask;
    bool initStarted = false;
    platform::core::UtcTime start{};
};

Dlc::RunState& Dlc::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

std::string Dlc::ContentLabel(Location location) {
    return fmt::format("{}All", location);
}

bool Dlc::IsDlc(Location location) {
    // Not the same as having something to download: a coming-soon location that is not built in is
    // Dlc too, yet its status is Complete.
    return !LocationMeta::IsContentBuiltIn(location);
}

platform::core::Task<> Dlc::StartupTask() {
    return Current().startupTask.GetTask();
}

void Dlc::Init() {
    RunState& s = Current();
    // The entries handed out are referenced by the globe's pins for the whole run; a second check
    // would replace them under their feet.
    if (s.initStarted) return;
    s.initStarted = true;
    s.locations.clear();
    // Set before `InitAsync` starts, which measures all its logged times from here.
    s.start = UtcNow();
    Log::Info("Dlc.Init() - Start...");
    platform::core::Forget(InitAsync());
}

platform::core::Task<> Dlc::InitAsync() {
    auto initialization = platform::content::ContentDelivery::Current().InitializeAsync();
    // The outcome is not looked at: each size query reports its own failure.
    co_await platform::core::OutcomeOf(initialization);
    const auto start = Current().start;
    Log::Info(fmt::format("Dlc.Init() - Initialize Complete {}", Seconds(SecondsSince(start))));
    for (Location location : EnumValues<Location>()) {
        const auto queried = UtcNow();
        // Awaiting inside the loop keeps the queries one at a time; the log line gives the time
        // since `Init`, then the query's own time.
        const DlcStatus status = co_await GetDlcStatusAsync(location);
        Log::Info(fmt::format("Dlc.Init() - GetDlcStatusAsync() for {} {} {} {}", location, status,
                              Seconds(SecondsSince(start)), Seconds(SecondsSince(queried))));
        Current().locations.emplace(location, std::make_unique<LocationDlc>(location, status));
    }
    Log::Info(fmt::format("Dlc.Init() - Complete {}", Seconds(SecondsSince(start))));
    Log::Info(fmt::format("Dlc.Init() - Complete (Global) {}", Seconds(Global::TimeFromStart())));
    // Comes last, so whoever waits on the start-up task finds every entry in place.
    Current().startupTask.TrySetResult();
}

LocationDlc& Dlc::GetLocationDlc(Location location) {
    RunState& s = Current();
    if (!s.startupTask.IsCompleted()) Log::Error("Dlc.GetLocationDlc() Startup has not completed");
    auto it = s.locations.find(location);
    if (it == s.locations.end())
        throw platform::core::Exception(
            fmt::format("The given key '{}' was not present in the dictionary.", location), nullptr,
            "KeyNotFoundException");
    return *it->second;
}

platform::core::Task<DlcStatus> Dlc::GetDlcStatusAsync(Location location) {
    if (LocationMeta::IsContentBuiltIn(location)) co_return DlcStatus::Complete;
    // Answered before any size query, so a location that is only announced is not offered for
    // download.
    if (LocationMeta::Get(location).IsComingSoon) co_return DlcStatus::Complete;
    const bool needed = co_await IsDownloadNeededAsync(location, "Dlc.GetDlcStatusAsync()");
    co_return needed ? DlcStatus::Ready : DlcStatus::Complete;
}

// `caller` is taken by value because the coroutine still needs it after the await, when a
// referenced temporary could be gone.
platform::core::Task<bool> Dlc::IsDownloadNeededAsync(Location location, std::string caller) {
    const std::string label = ContentLabel(location);
    auto& delivery = platform::content::ContentDelivery::Current();
    const auto size = co_await delivery.GetDownloadSizeAsync(label);
    if (!size.Succeeded()) {
        Log::Error(fmt::format("{} GetDownloadSizeAsync() for {} failed: {}", caller, label,
                               platform::core::FullText(size.Failure)));
        // With the size unknown, content wholly in the cache gives false, hence Complete; anything
        // less gives true, hence Ready.
        co_return !platform::content::ContentDelivery::Current().IsPresent(label);
    }
    // Only what is left counts: a fully cached location has 0 bytes to go and needs no download.
    co_return size.Bytes > 0;
}

void Dlc::DownloadAll() {
    platform::core::Forget(DownloadAllAsync());
}

platform::core::Task<> Dlc::DownloadAllAsync() {
    Log::Info("Dlc.DownloadAll() - Starting in 5 secs");
    co_await platform::core::Delay(5000);
    // The entries are fixed once start-up has filled them, so iterating across awaits is safe.
    for (auto& [location, dlc] : Current().locations) {
        if (LocationMeta::IsContentBuiltIn(location)) continue;
        // The status is read when the loop gets here, so a download begun by a tap while an
        // earlier location was loading is seen and left alone.
        switch (dlc->Status()) {
            case DlcStatus::Downloading:
                Log::Info(fmt::format("Dlc.DownloadAll() - {} is already downloading", location));
                break;
            case DlcStatus::Complete:
                Log::Info(fmt::format("Dlc.DownloadAll() - {} is already downloaded", location));
                break;
            case DlcStatus::Ready:
                Log::Info(fmt::format("Dlc.DownloadAll() - {} is starting download", location));
                // Awaited before moving on, so this loop runs one download at a time.
                co_await dlc->DownloadAsync();
                break;
            case DlcStatus::Pending:
                break;
        }
    }
}

}  // namespace Ostrevan
