#pragma once
// AudioLog: the per-run record of what the audio sources were asked to play (RunContext::Get), newest
// last, kept to the last 1000 plays. Tests read it to tell what a player would have heard (a sound
// restarted three times is three plays).

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/core/main_loop.h"
#include "platform/media/audio_output.h"

namespace platform::media {

/// One play: what was asked to be heard, by which source and when.
struct AudioPlay : AudioVoice {
    /// The name of the source's object.
    std::string Source;
    /// When play was asked for (StartsAt is later for a delayed play).
    core::Duration At{0};
};

class AudioLog {
public:
    static constexpr std::size_t Capacity = 1000;

    static AudioLog& Current();

    void Add(AudioPlay play);
    const std::deque<AudioPlay>& Plays() const { return plays; }
    /// How many of the kept plays were of that clip.
    std::size_t CountOf(std::string_view clip) const;
    void Clear() { plays.clear(); }

private:
    std::deque<AudioPlay> plays;
};

}  // namespace platform::media
