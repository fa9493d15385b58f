/*
 * Keeps a bounded queue of plays for the current run, and counts them by scanning it.
 */
#include "platform/media/audio_log.h"

#include <algorithm>

#include "platform/core/run_context.h"

namespace platform::media {

AudioLog& AudioLog::Current() {
    return core::RunContext::Current().Get<AudioLog>();
}

void AudioLog::Add(AudioPlay play) {
    plays.push_back(std::move(play));
    while (plays.size() > Capacity) plays.pop_front();
}

std::size_t AudioLog::CountOf(std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(plays.begin(), plays.end(), [clip](const AudioPlay& p) { return p.Clip == clip; }));
}

}  // namespace platform::media
