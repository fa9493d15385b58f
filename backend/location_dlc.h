#pragma once
// One location's downloadable content: its status, its download with progress reports, and the
// subscribers told of every change. `StatusChanged` calls a new subscriber at once with the current
// status; its lock is re-entrant, so a handler may subscribe or unsubscribe from inside. Progress
// subscribers get (fraction 0..1, seconds until the next report) so a progress bar can animate between
// reports. A download that fails on its own ends at Ready after one retry; one that throws (a subscriber
// that fails, say) is logged and set back to Ready, so a tap can try again.

#include <cstddef>
#include <mutex>

#include "platform/core/event.h"
#include "platform/core/task.h"
#include "state/enums.h"

namespace Ostrevan {

class LocationDlc;

/// `LocationDlc.StatusChanged`: adding a handler also calls it, at once, with the current status.
class DlcStatusChangedEvent {
public:
    DlcStatusChangedEvent(const DlcStatusChangedEvent&) = delete;
    DlcStatusChangedEvent& operator=(const DlcStatusChangedEvent&) = delete;

    template <class T>
    void Add(T* object, void (T::*method)(DlcStatus)) {
        std::lock_guard lock(Lock());
        handlers.Add(object, method);
        (object->*method)(CurrentStatus());
    }
    void Add(void (*function)(DlcStatus));
    template <class T>
    void Remove(T* object, void (T::*method)(DlcStatus)) {
        std::lock_guard lock(Lock());
        handlers.Remove(object, method);
    }
    void Remove(void (*function)(DlcStatus));
    std::size_t HandlerCount() const { return handlers.HandlerCount(); }

private:
    friend class LocationDlc;
    explicit DlcStatusChangedEvent(LocationDlc& owner) : owner(owner) {}
    std::recursive_mutex& Lock();
    DlcStatus CurrentStatus() const;

    LocationDlc& owner;
    platform::core::EventSource<DlcStatus> handlers;
};

class LocationDlc {
public:
    /// Poll interval of a running download.
    static constexpr int UpdateIntervalMs = 500;
    static constexpr float UpdateInterval = 0.5f;

    /// A location with status Pending (the start-up check never leaves one there).
    LocationDlc();
    LocationDlc(Ostrevan::Location location, DlcStatus status);
    LocationDlc(const LocationDlc&) = delete;
    LocationDlc& operator=(const LocationDlc&) = delete;

    Ostrevan::Location GetLocation() const { return location; }
    DlcStatus Status() const { return status; }
    /// The last reported download fraction, 0 to 1.
    float PercentComplete() const { return percentComplete; }
    /// True for every location whose content is downloaded (see `LocationMeta::IsContentBuiltIn`).
    bool IsDlc() const;

    DlcStatusChangedEvent& StatusChanged() { return statusChanged; }
    /// (percentComplete, interval in seconds until the next report).
    platform::core::Event<float, float>& PercentCompleteChanged() { return percentCompleteChanged; }

    /// Starts DownloadAsync without waiting for it.
    void BeginDownload();
    /// Downloads the location's content: Ready -> Downloading -> Complete, or back to Ready when content
    /// is still missing after a second attempt or the download threw.
    platform::core::Task<> DownloadAsync();
    void SetStatus(DlcStatus status);
    void SetPercentComplete(float percentComplete, float interval);

private:
    friend class DlcStatusChangedEvent;

    platform::core::Task<> DownloadBundles();
    /// The steps of DownloadAsync; their failure is DownloadAsync's to log.
    platform::core::Task<> DownloadSteps();

    Ostrevan::Location location = Ostrevan::Location::Rainforest;
    DlcStatus status = DlcStatus::Pending;
    float percentComplete = 0;
    std::recursive_mutex statusChangedLock;
    DlcStatusChangedEvent statusChanged{*this};
    platform::core::EventSource<float, float> percentCompleteChanged;
};

inline std::recursive_mutex& DlcStatusChangedEvent::Lock() {
    return owner.statusChangedLock;
}
inline DlcStatus DlcStatusChangedEvent::CurrentStatus() const {
    return owner.status;
}

}  // namespace Ostrevan
