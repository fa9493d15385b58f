/*
 * Plays, stops and loops sounds looked up by name in a borrowed, ordered list of records. Find is
 * the common lookup and logs an unknown name; every play goes through it before a timer starts.
 * Timed stops and loops run as detached tasks that keep the record's pointer, so a record has to
 * outlive them, while awaited plays start the sound first and leave the waiting to small
 * coroutines.
 */
#include "shell/sound_bank.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "state/argument_error.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;

namespace {
platform::core::EngineLog& EngineLog() {
    return platform::core::RunContext::Current().Log();
}
}  // namespace

std::string SoundBank::NotFoundMessage(std::string_view name) {
    return fmt::format("Sound '{}' not found", name);
}

Task<> SoundNotFoundTask(std::string_view name) {
    return Task<>::FromException(
        std::make_exception_ptr(platform::core::ApplicationError(SoundBank::NotFoundMessage(name))));
}

std::int64_t SoundBank::Milliseconds(float seconds) {
    // Single precision, as the engine's float times are: 1.3 s is 1300 ms.
    const float ms = seconds * 1000.0f;
    // Truncation goes toward zero, so -0.0004 s becomes 0 and passes the callers' checks for a
    // negative wait.
    return static_cast<std::int64_t>(std::trunc(ms));
}

Sound* SoundBank::Find(std::string_view name) const {
    for (Sound* sound : all)
        if (sound->name == name) return sound;
    EngineLog().Warning(NotFoundMessage(name));
    return nullptr;
}

Sound* SoundBank::PlaySound(std::string_view name, float from) {
    Sound* sound = Find(name);
    if (sound) sound->Play(from);
    return sound;
}

Sound* SoundBank::PlaySound(std::string_view name, float from, float to, CancellationToken token) {
    Sound* sound = PlaySound(name, from);
    // Without a positive end no timer is armed, so the token goes unused here and cancelling it
    // does not stop the sound.
    if (!sound || to <= 0) return sound;
    if (to < from) {
        EngineLog().Warning("Parameter 'to' is less than 'from' in PlaySound()");
        return sound;
    }
    platform::core::Forget(StopTimer(sound, Milliseconds(to - from), std::move(token)));
    return sound;
}

Task<> SoundBank::StopTimer(Sound* sound, std::int64_t ms, CancellationToken token) {
    // Cancelled first: the sound stops at once all the same (a delay only completes or is cancelled).
    co_await platform::core::OutcomeOf(platform::core::Delay(ms, std::move(token)));
    sound->Stop();
}

Task<> SoundBank::PlaySoundAsync(std::string name, float from) {
    Sound* sound = PlaySound(name, from);
    if (!sound) return SoundNotFoundTask(name);
    const std::int64_t ms = Milliseconds(static_cast<float>(sound->ClipLength()) - from);
    // Play has already been called by now: a 2 s clip with from at 2.5 gives -500 ms and fails
    // here.
    if (ms < 0) return Task<>::FromException(std::make_exception_ptr(ArgumentError("millisecondsDelay")));
    return Wait(ms);
}

Task<> SoundBank::Wait(std::int64_t ms) {
    co_await platform::core::Delay(ms);
}

Task<> SoundBank::PlaySoundAsync(std::string name, CancellationToken token, float from, float to) {
    // The token is copied because the wait below needs it too. With from 1 and to 3, timer and
    // wait both count 2000 ms; with to at 0 or less there is only the wait.
    Sound* sound = PlaySound(name, from, to, token);
    if (!sound) return SoundNotFoundTask(name);
    const float end = to > 0 ? to : static_cast<float>(sound->ClipLength());
    const std::int64_t ms = Milliseconds(end - from);
    if (ms < 0) return Task<>::FromException(std::make_exception_ptr(ArgumentError("millisecondsDelay")));
    return WaitThenStopOnCancel(std::move(name), ms, std::move(token));
}

// The name is held by value since it is read after the suspension. OutcomeOf keeps a cancelled
// delay from throwing at once, so the sound is stopped before Rethrow passes the cancellation on.
Task<> SoundBank::WaitThenStopOnCancel(std::string name, std::int64_t ms, CancellationToken token) {
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(ms, std::move(token)));
    if (waited.Succeeded()) co_return;
    StopSound(name);
    waited.Rethrow();
}

void SoundBank::StopSound(std::string_view name) {
    if (Sound* sound = Find(name)) sound->Stop();
}

void SoundBank::PlaySoundLoopSection(std::string name, float from, float to, CancellationToken token) {
    Sound* sound = PlaySound(name);
    if (!sound) return;
    if (to < from) {
        EngineLog().Warning("Parameter 'to' is less than 'from' in PlaySoundLoopSection()");
        return;
    }
    // An empty section would jump back at once forever.
    if (to == from) return;
    platform::core::Forget(LoopSection(sound, from, to, std::move(token)));
}

// The play began without a start offset, so the first wait covers all of to: with from 2 and to 5
// it is 5000 ms, then 3000 ms per repeat.
Task<> SoundBank::LoopSection(Sound* sound, float from, float to, CancellationToken token) {
    // Loops until the token is cancelled (a delay only completes or is cancelled).
    auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(Milliseconds(to), token));
    while (waited.Succeeded()) {
        sound->SetTime(from);
        waited = co_await platform::core::OutcomeOf(platform::core::Delay(Milliseconds(to - from), token));
    }
    sound->Stop();
}

}  // namespace Ostrevan
