/*
 * Moves loop time forward and runs the work that hangs on it. RunFrame, RunFor and RunUntil choose
 * where a frame ends; RunFrameTo then sets the clock to that point and runs the phases, so
 * callbacks read the frame's end as Now(). A timer lives in two maps that must change together:
 * timers, sorted by due time and then id, and timerIndex, which finds the due time from the id.
 * Hook lists are replaced when they change, not edited in place.
 */
#include "platform/core/main_loop.h"

#include <algorithm>
#include <thread>

#include "platform/core/engine_log.h"

namespace platform::core {

MainLoop::MainLoop(MainLoopSettings settings, ExceptionReport& report)
    : settings(std::move(settings)), report(report) {
    if (!this->settings.SteadyNow) this->settings.SteadyNow = [] { return std::chrono::steady_clock::now(); };
    realStart = this->settings.SteadyNow();
}

void MainLoop::SetTimeZone(std::chrono::minutes offset, std::string name) {
    settings.UtcOffset = offset;
    settings.TimeZoneName = std::move(name);
}

Subscription MainLoop::AddHook(Phase phase, int order, std::function<void()> fn) {
    auto& slot = hooks[static_cast<int>(phase)];
    auto next = slot ? std::make_shared<std::vector<Hook>>(*slot) : std::make_shared<std::vector<Hook>>();
    const HookId id = nextId++;
    // The place after the last hook of equal order: with orders 0, 1, 1, 2 a new 1 goes in at
    // index 3, before the 2.
    auto pos =
        std::upper_bound(next->begin(), next->end(), order, [](int o, const Hook& h) { return o < h.order; });
    next->insert(pos, Hook{id, order, std::move(fn), std::make_shared<bool>(true)});
    slot = std::move(next);
    return Subscription([this, guard = hookGuard.Ref(), id] {
        if (guard.Alive()) RemoveHook(id);
    });
}

// Clears the flag as well as replacing the list, because a phase now running still walks the old
// list and only the flag stops it from calling the hook.
void MainLoop::RemoveHook(HookId id) {
    for (auto& slot : hooks) {
        if (!slot) continue;
        auto it = std::find_if(slot->begin(), slot->end(), [&](const Hook& h) { return h.id == id; });
        if (it == slot->end()) continue;
        *it->active = false;
        auto next = std::make_shared<std::vector<Hook>>(*slot);
        next->erase(next->begin() + (it - slot->begin()));
        slot = std::move(next);
        return;
    }
}

// A negative delay counts as zero. Asked for in a timer callback, a zero delay is due at the
// current Now(), so it still runs in the same timer pass.
MainLoop::TimerId MainLoop::After(Duration delay, std::function<void()> fn, LifetimeRef owner) {
    const TimerId id = nextId++;
    const Duration due = now + std::max(delay, Duration(0));
    timers.emplace(TimerKey{due, id}, Timer{std::move(fn), Duration(0), std::move(owner)});
    timerIndex.emplace(id, due);
    return id;
}

MainLoop::TimerId MainLoop::Every(Duration first, Duration interval, std::function<void()> fn,
                                  LifetimeRef owner) {
    const TimerId id = nextId++;
    const Duration due = now + std::max(first, Duration(0));
    // Interval zero marks a one-shot timer in RunTimers, so a repeating one gets at least 1 ns.
    timers.emplace(TimerKey{due, id},
                   Timer{std::move(fn), std::max(interval, Duration(1)), std::move(owner)});
    timerIndex.emplace(id, due);
    return id;
}

bool MainLoop::CancelTimer(TimerId id) {
    auto it = timerIndex.find(id);
    if (it == timerIndex.end()) return false;
    timers.erase(TimerKey{it->second, id});
    timerIndex.erase(it);
    return true;
}

std::optional<Duration> MainLoop::NextTimerDue() const {
    if (timers.empty()) return std::nullopt;
    return timers.begin()->first.first;
}

void MainLoop::Post(std::function<void()> fn, LifetimeRef owner) {
    posted.push_back(Posted{std::move(fn), std::move(owner)});
}

void MainLoop::Report(const std::exception_ptr& error) {
    report.Report(error);
}

Duration MainLoop::RealElapsed() const {
    return std::chrono::duration_cast<Duration>(settings.SteadyNow() - realStart) - realDropped;
}

// At now = 16 ms with 5016 ms elapsed, the step is 5000 ms: 4900 are dropped and the frame ends at
// 116 ms.
Duration MainLoop::RealTarget() {
    const Duration step = RealElapsed() - now;
    if (step <= Duration(0)) return now;
    if (step > settings.MaxRealStep) {
        // The loop's clock stays behind the steady clock by what is dropped, so later frames are their
        // own length again rather than catching up.
        realDropped += step - settings.MaxRealStep;
        return now + settings.MaxRealStep;
    }
    return now + step;
}

void MainLoop::RunFrame() {
    if (settings.Clock == ClockKind::Real) {
        RunFrameTo(RealTarget());
        return;
    }
    Duration target = now + settings.FrameLength;
    // A timer already due must not set the target, or the frame would have no length; it runs in
    // this frame anyway.
    if (auto due = NextTimerDue(); due && *due > now && *due < target) target = *due;
    RunFrameTo(target);
}

void MainLoop::RunFor(Duration d) {
    const Duration end = now + d;
    while (now < end) {
        Duration target = std::min(now + settings.FrameLength, end);
        if (auto due = NextTimerDue(); due && *due > now && *due < target) target = *due;
        if (settings.Clock == ClockKind::Real) {
            // Both values are in loop time, so the difference is the wait left. A late wake-up
            // lengthens the frame, so the real clock may pass the end.
            std::this_thread::sleep_for(target - RealElapsed());
            target = std::max(target, RealTarget());
        }
        RunFrameTo(target);
    }
}

bool MainLoop::RunUntil(const std::function<bool()>& done, Duration limit) {
    const Duration end = now + limit;
    while (!done()) {
        if (now >= end) return false;
        Duration target = std::min(now + settings.FrameLength, end);
        if (auto due = NextTimerDue(); due && *due > now && *due < target) target = *due;
        RunFrameTo(target);
    }
    return true;
}

void MainLoop::RunFrameTo(Duration target) {
    const Duration delta = target - now;
    now = target;
    deltaTime = static_cast<float>(ToSeconds(delta));
    ++frameCount;
    fixedAccumulator += delta;

    RunPhase(Phase::Start);
    RunPhase(Phase::Input);
    // The remainder carries over: two frames of 16.67 ms hold 33.33 ms, which gives one step and
    // leaves 13.33 ms.
    while (fixedAccumulator >= FixedStep) {
        fixedAccumulator -= FixedStep;
        inFixedStep = true;
        RunPhase(Phase::Fixed);
        inFixedStep = false;
    }
    RunPhase(Phase::Update);
    RunPhase(Phase::Animation);
    currentPhase = Phase::Timers;
    RunTimers();
    currentPhase = Phase::Callbacks;
    RunPosted();
    RunPhase(Phase::LateUpdate);
    RunPhase(Phase::EndOfFrame);
    RunPhase(Phase::Render);
    currentPhase.reset();
}

void MainLoop::RunPhase(Phase phase) {
    currentPhase = phase;
    // Holding the list keeps a hook's function alive even if it removes itself. A hook added now
    // waits for the phase's next run.
    const auto snapshot = hooks[static_cast<int>(phase)];
    if (!snapshot) return;
    for (const Hook& h : *snapshot) {
        if (!*h.active) continue;
        try {
            h.fn();
        } catch (...) {
            report.Report(std::current_exception());
        }
    }
}

void MainLoop::RunTimers() {
    while (!timers.empty()) {
        auto it = timers.begin();
        const auto [due, id] = it->first;
        if (due > now) break;
        Timer timer = std::move(it->second);
        timers.erase(it);
        timerIndex.erase(id);
        if (!timer.owner.Alive()) continue;
        if (timer.interval > Duration(0)) {
            // Re-armed before the call so the callback can cancel its own timer.
            const Duration next = due + timer.interval;
            // Counted from the due time, not from now: a 10 ms timer in a frame from 0 to 35 ms is
            // called for 10, 20 and 30. The function is copied because this call still needs it.
            timers.emplace(TimerKey{next, id}, Timer{timer.fn, timer.interval, timer.owner});
            timerIndex.emplace(id, next);
        }
        try {
            timer.fn();
        } catch (...) {
            report.Report(std::current_exception());
        }
    }
}

void MainLoop::RunPosted() {
    while (!posted.empty()) {
        Posted p = std::move(posted.front());
        // Off the queue before the call, so the callback may post more and is not run again if it
        // throws.
        posted.pop_front();
        if (!p.owner.Alive()) continue;
        try {
            p.fn();
        } catch (...) {
            report.Report(std::current_exception());
        }
    }
}

}  // namespace platform::core
