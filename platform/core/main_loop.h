#pragma once
// The main loop owns time. A frame runs, in order: Start, Input, Fixed steps at 50 Hz (as many as the
// elapsed time calls for), Update, Animation (tweens, skeletons, audio, video and their events), due
// timers in due order, posted callbacks first in first out until none is left, LateUpdate, EndOfFrame,
// Render. Layers plug into phases with hooks; the loop itself runs timers and posted callbacks.
//
// The virtual clock runs frames of a set length (1/60 s unless a test sets another); a frame ends early at
// the next timer due time, so a delay resumes with Now() exactly at its deadline and chained delays never
// drift. The real clock follows the steady system clock, one frame advancing at most MaxRealStep.
//
// Anything thrown by a hook, a timer or a posted callback goes to the exception report; the loop goes on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/subscription.h"

namespace platform::core {

class ExceptionReport;

using Duration = std::chrono::nanoseconds;
using UtcTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

constexpr Duration Milliseconds(std::int64_t ms) {
    return std::chrono::milliseconds(ms);
}
constexpr Duration Seconds(double s) {
    return Duration(static_cast<std::int64_t>(s * 1e9 + (s >= 0 ? 0.5 : -0.5)));
}
constexpr double ToSeconds(Duration d) {
    return static_cast<double>(d.count()) / 1e9;
}

enum class Phase : int {
    Start,
    Input,
    Fixed,
    Update,
    Animation,
    Timers,
    Callbacks,
    LateUpdate,
    EndOfFrame,
    Render
};
constexpr int PhaseCount = 10;

enum class ClockKind { Virtual, Real };

struct MainLoopSettings {
    ClockKind Clock = ClockKind::Virtual;
    /// The UTC instant at loop time zero.
    UtcTime StartUtc = UtcTime(std::chrono::seconds(1798761600));  // 2027-01-01T00:00:00Z
    /// Offset of local time from UTC.
    std::chrono::minutes UtcOffset{0};
    std::string TimeZoneName = "UTC";
    Duration FrameLength = Duration(16'666'667);
    /// Real clock: the longest step one frame takes. A longer stall (the window dragged, the machine
    /// asleep) is dropped, as games do, rather than delivered as one giant step that would run every
    /// timer, fixed step and tween end at once.
    Duration MaxRealStep = std::chrono::milliseconds(100);
    /// Real clock: the steady clock it follows (tests set a fake one); none reads the system's.
    std::function<std::chrono::steady_clock::time_point()> SteadyNow;
};

class MainLoop {
public:
    using HookId = std::uint64_t;
    using TimerId = std::uint64_t;
    static constexpr Duration FixedStep = std::chrono::milliseconds(20);

    MainLoop(MainLoopSettings settings, ExceptionReport& report);
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // ---- time ----
    /// Time since the loop started.
    Duration Now() const { return now; }
    /// Game time in seconds.
    double Time() const { return ToSeconds(now); }
    /// Seconds of the current frame (the fixed step inside fixed steps).
    float DeltaTime() const { return inFixedStep ? static_cast<float>(ToSeconds(FixedStep)) : deltaTime; }
    UtcTime UtcNow() const { return settings.StartUtc + now; }
    UtcTime LocalNow() const { return UtcNow() + settings.UtcOffset; }
    std::chrono::minutes UtcOffset() const { return settings.UtcOffset; }
    const std::string& TimeZoneName() const { return settings.TimeZoneName; }
    void SetTimeZone(std::chrono::minutes offset, std::string name);
    std::uint64_t FrameCount() const { return frameCount; }
    /// The phase being run, or none between frames.
    std::optional<Phase> CurrentPhase() const { return currentPhase; }
    ClockKind Clock() const { return settings.Clock; }

    // ---- phase hooks ----
    /// Adds a hook to a phase; hooks of a phase run by `order`, then by adding. The hook stays until the
    /// returned handle is destroyed or reset (one removed during its phase before its turn is skipped).
    Subscription AddHook(Phase phase, int order, std::function<void()> fn);

    // ---- timers and posted callbacks ----
    /// Runs `fn` in the timer phase once `delay` has elapsed (skipped when the owner is gone).
    TimerId After(Duration delay, std::function<void()> fn, LifetimeRef owner = {});
    /// Runs `fn` after `first`, then every `interval` (> 0).
    TimerId Every(Duration first, Duration interval, std::function<void()> fn, LifetimeRef owner = {});
    bool CancelTimer(TimerId id);
    std::optional<Duration> NextTimerDue() const;
    std::size_t TimerCount() const { return timerIndex.size(); }
    /// Queues `fn` for the callback phase of the current (or next) frame.
    void Post(std::function<void()> fn, LifetimeRef owner = {});
    std::size_t PostedCount() const { return posted.size(); }

    // ---- running ----
    void SetFrameLength(Duration length) { settings.FrameLength = length; }
    Duration FrameLength() const { return settings.FrameLength; }
    /// One frame: virtual clock, of the frame length or up to the next timer; real clock, up to now.
    void RunFrame();
    /// Frames until `d` has elapsed (virtual clock; the last frame ends exactly at the end).
    void RunFor(Duration d);
    /// Frames until `done()` holds or `limit` has elapsed; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, Duration limit);

    /// Sends a failure to the exception report.
    void Report(const std::exception_ptr& error);

private:
    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
        std::shared_ptr<bool> active;
    };
    struct Timer {
        std::function<void()> fn;
        Duration interval{0};
        LifetimeRef owner;
    };
    struct Posted {
        std::function<void()> fn;
        LifetimeRef owner;
    };
    using TimerKey = std::pair<Duration, TimerId>;

    void RemoveHook(HookId id);
    void RunFrameTo(Duration target);
    void RunPhase(Phase phase);
    void RunTimers();
    void RunPosted();
    /// Steady time since the loop started, less the stalls dropped so far.
    Duration RealElapsed() const;
    /// The end of the next real-clock frame: now, up to the longest step.
    Duration RealTarget();

    MainLoopSettings settings;
    ExceptionReport& report;
    Duration now{0};
    float deltaTime = 0;
    Duration fixedAccumulator{0};
    bool inFixedStep = false;
    std::uint64_t frameCount = 0;
    std::optional<Phase> currentPhase;
    std::chrono::steady_clock::time_point realStart;
    Duration realDropped{0};

    std::uint64_t nextId = 1;
    std::shared_ptr<const std::vector<Hook>> hooks[PhaseCount];
    std::map<TimerKey, Timer> timers;
    std::unordered_map<TimerId, Duration> timerIndex;
    std::deque<Posted> posted;
    Lifetime hookGuard;  // ends with the loop, so a hook handle that outlives it removes nothing
};

}  // namespace platform::core
