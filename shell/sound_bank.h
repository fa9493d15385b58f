#pragma once
// SoundBank: the by-name play rules shared by the scene's sound service (`AudioManager`) and a screen's
// own bank (`LocalAudio`), as a plain object owned by one of them. It searches its records in order and
// takes the first whose name is equal (so a scene sound shadows a shared one of the same name).
//
// - A sound that is playing is left alone by every play.
// - Stop timers and awaited plays count seconds x 1000, truncated to whole milliseconds, from the call.
// - Cancellation is never a failure: a stop timer or a loop section ends quietly, an awaited play stops
//   its sound and ends as cancelled.
// - A name that is in no list logs the warning "Sound '{name}' not found" (straight to the engine log)
//   and plays nothing; the awaited plays then fail with an application error of the same text.
// - An awaited play whose wait would be negative (a positive `to` below `from`, or `from` past the clip's
//   end) fails with an argument error after the play.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/lifetime.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "shell/sound.h"

namespace Ostrevan {

class SoundBank final : public platform::core::HasLifetime {
public:
    explicit SoundBank(platform::scene::Component& owner) : owner(&owner) {}
    platform::core::LifetimeRef GetLifetime() const override { return owner->GetLifetime(); }

    /// The records every by-name operation searches, in order.
    void SetSounds(std::vector<Sound*> records) { all = std::move(records); }
    const std::vector<Sound*>& Sounds() const { return all; }

    /// The first record of that name; none, with the warning, when there is none.
    Sound* Find(std::string_view name) const;
    /// "Sound '{name}' not found".
    static std::string NotFoundMessage(std::string_view name);

    Sound* PlaySound(std::string_view name, float from = 0);
    /// Plays, then (when `to` > 0) stops the sound after (`to` - `from`) seconds or as soon as `token` is
    /// cancelled; a `to` below `from` logs "Parameter 'to' is less than 'from' in PlaySound()" and arms
    /// nothing.
    Sound* PlaySound(std::string_view name, float from, float to, platform::core::CancellationToken token);
    /// Plays; completes after the rest of the clip from `from`, whatever happens to the sound.
    platform::core::Task<> PlaySoundAsync(std::string name, float from);
    /// Plays as the stop-timer form; completes at `to` (at the clip's end for `to` <= 0); cancellation
    /// stops the sound and ends the task as cancelled.
    platform::core::Task<> PlaySoundAsync(std::string name, platform::core::CancellationToken token,
                                          float from, float to);
    void StopSound(std::string_view name);
    /// Plays and keeps jumping back from `to` to `from` until `token` is cancelled, then stops the sound.
    /// A `to` below `from` logs "Parameter 'to' is less than 'from' in PlaySoundLoopSection()" and the
    /// sound plays on to its end; an empty section (`to` equal to `from`) plays it on to its end too.
    void PlaySoundLoopSection(std::string name, float from, float to,
                              platform::core::CancellationToken token);

    /// Seconds x 1000, truncated.
    static std::int64_t Milliseconds(float seconds);

private:
    platform::core::Task<> StopTimer(Sound* sound, std::int64_t ms, platform::core::CancellationToken token);
    platform::core::Task<> Wait(std::int64_t ms);
    platform::core::Task<> WaitThenStopOnCancel(std::string name, std::int64_t ms,
                                                platform::core::CancellationToken token);
    platform::core::Task<> LoopSection(Sound* sound, float from, float to,
                                       platform::core::CancellationToken token);

    platform::scene::Component* owner;
    std::vector<Sound*> all;
};

/// A task failed with the application error "Sound '{name}' not found".
platform::core::Task<> SoundNotFoundTask(std::string_view name);

}  // namespace Ostrevan
