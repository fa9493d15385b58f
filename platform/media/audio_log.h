#pragma once
// AudioLog: the per-run record of what the audio sources were asked to play (RunContext::Get), newest
// last, kept to the last 1000 plays. Tests read it to tell what a player would have heard (a sound
// restarted three times is three plays); the desktop app may hand the same plays to a real mixer.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/core/main_loop.h"

namespace platform::media {

struct AudioPlay {
    std::string Clip;
    /// The name of the source's object.
    std::string Source;
    /// When play was asked for, and when the sound starts (later for a delayed play).
    core::Duration At{0};
    core::Duration StartsAt{0};
    /// Seconds into the clip it starts from.
    float From = 0;
    float Volume = 1;
    bool Loop = false;
    float Pitch = 1;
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
