/*
 * Runs a video as a set of flags over the main loop's clock. Setting a source stops the player;
 * Prepare schedules FinishPrepare, which copies the source's clip into media and calls Begin if a
 * play is waiting. While playing, the place in the video is worked out from startAt and
 * startPosition, and position counts only while playing is false. VideoService calls Advance on
 * registered players, from OnEnable to OnDisable, and that updates the texture and raises
 * EndReached.
 */
#include "platform/media/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_context.h"
#include "platform/media/video_service.h"

namespace platform::media {

VideoPlayer::VideoPlayer()
    : clock(&core::RunContext::Current().Loop()), texture(std::make_shared<VideoTexture>()) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetClip(std::optional<VideoClip> value) {
    Stop();
    clip = std::move(value);
    url.clear();
}

void VideoPlayer::SetUrl(std::string value) {
    Stop();
    url = std::move(value);
    clip.reset();
}

void VideoPlayer::Prepare() {
    if (prepared || preparing || !HasSource()) return;
    preparing = true;
    // Stop raises attempt too, so the callback of a prepare that was stopped or replaced carries
    // an old number and FinishPrepare ignores it.
    const std::uint64_t mine = ++attempt;
    const core::LifetimeRef life = GetLifetime();
    // Preparing completes in the callback phase, never inside the call that asked for it.
    clock->After(
        VideoService::Current().PrepareDelay,
        [this, mine, life] { clock->Post([this, mine] { FinishPrepare(mine); }, life); }, life);
}

void VideoPlayer::FinishPrepare(std::uint64_t which) {
    if (which != attempt || !preparing) return;
    preparing = false;
    const VideoService& service = VideoService::Current();
    const std::string source = SourceName();
    std::string failure;
    if (const std::string* message = service.FailureFor(source))
        failure = *message;
    else if (!clip && !service.FindAddress(url))
        failure = "Cannot open the video at '" + url + "'";
    if (!failure.empty()) {
        // Dropped on failure, so that a later Prepare on its own does not start the video.
        playRequested = false;
        errorEvent.Raise(*this, failure);
        return;
    }
    media = clip ? *clip : *service.FindAddress(url);
    prepared = true;
    position = 0;
    passes = 0;
    texture->Source = source;
    texture->Frame = 0;
    // Playing starts before Prepared is raised, so its handlers already find IsPlaying true.
    if (playRequested) {
        playRequested = false;
        Begin();
    }
    preparedEvent.Raise(*this);
}

void VideoPlayer::Begin() {
    if (position >= Length()) position = 0;  // after the end a play starts over
    playing = true;
    paused = false;
    startAt = clock->Now();
    startPosition = position;
    passes = 0;
}

void VideoPlayer::Play() {
    if (!HasSource()) return;
    if (!prepared) {
        playRequested = true;
        Prepare();
        return;
    }
    if (!playing) Begin();
}

void VideoPlayer::Pause() {
    if (!prepared) {
        playRequested = false;
        paused = true;
        Prepare();
        return;
    }
    if (playing) {
        // Taken while playing is still true, because PositionNow returns the old stored position
        // once it is false.
        position = PositionNow();
        playing = false;
        texture->Frame = Frame();
    }
    paused = true;
}

void VideoPlayer::Stop() {
    ++attempt;  // a prepare under way no longer counts
    prepared = preparing = playRequested = playing = paused = false;
    position = 0;
    media.reset();
    texture->Frame = -1;
}

double VideoPlayer::PositionNow() const {
    if (!playing) return position;
    const double t = startPosition + std::max(core::ToSeconds(clock->Now() - startAt), 0.0);
    const double length = Length();
    // At 2.5 s a looping clip of 1 s is at 0.5 s; without looping the time stays at the length.
    if (IsLooping && length > 0) return std::fmod(t, length);
    return std::min(t, length);
}

double VideoPlayer::Time() const {
    return prepared ? PositionNow() : 0;
}

double VideoPlayer::Length() const {
    return media ? media->Length() : 0;
}

std::uint64_t VideoPlayer::FrameCount() const {
    return media ? media->FrameCount() : 0;
}

double VideoPlayer::FrameRate() const {
    return media ? media->FrameRate() : 0;
}

std::int64_t VideoPlayer::Frame() const {
    if (!prepared) return -1;
    const auto count = static_cast<std::int64_t>(FrameCount());
    if (count == 0) return 0;
    // The small addition keeps a product that rounding left just under a whole number from showing
    // the frame before. At 30 frames a second, 1.034 s gives 31.02 and so frame 31.
    const auto frame = static_cast<std::int64_t>(std::floor(PositionNow() * FrameRate() + 1e-6));
    return std::clamp<std::int64_t>(frame, 0, count - 1);
}

void VideoPlayer::SetFrame(std::int64_t frame) {
    if (!prepared || FrameRate() <= 0) return;
    const auto last = static_cast<std::int64_t>(FrameCount()) - 1;
    // A clip without frames makes last -1; the inner max keeps the upper bound at 0, since clamp
    // needs its bounds in order.
    position = static_cast<double>(std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(last, 0))) /
               FrameRate();
    if (playing) {
        // PositionNow counts from this pair while playing, so a seek that changed position alone
        // would have no effect. Wraps are counted from the same start, hence the reset of passes.
        startAt = clock->Now();
        startPosition = position;
        passes = 0;
    }
    texture->Frame = Frame();
}

void VideoPlayer::SetDirectAudioVolume(std::uint16_t track, float volume) {
    if (volumes.size() <= track) volumes.resize(static_cast<std::size_t>(track) + 1, 1.0f);
    volumes[track] = std::clamp(volume, 0.0f, 1.0f);
}

float VideoPlayer::GetDirectAudioVolume(std::uint16_t track) const {
    return track < volumes.size() ? volumes[track] : 1.0f;
}

void VideoPlayer::Advance() {
    if (!playing) return;
    const double length = Length();
    // Not wrapped like PositionNow, so that full passes can be counted from it.
    const double played = startPosition + std::max(core::ToSeconds(clock->Now() - startAt), 0.0);
    if (!IsLooping) {
        if (played + 1e-9 < length) {
            texture->Frame = Frame();
            return;
        }
        // The stopped state is complete before the event, so a handler may call Play and Begin
        // starts over from 0.
        playing = false;
        position = length;
        texture->Frame = Frame();
        endEvent.Raise(*this);
        return;
    }
    texture->Frame = Frame();
    if (length <= 0) return;
    // For a 1 s clip, 2.5 s played gives 2 wraps, which raises the event if passes is still 1.
    // Several wraps within one frame raise it once.
    const auto wraps = static_cast<std::uint64_t>(std::floor((played + 1e-9) / length));
    if (wraps > passes) {
        passes = wraps;
        endEvent.Raise(*this);
    }
}

void VideoPlayer::OnEnable() {
    VideoService::Current().Register(*this);
    if (PlayOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
    VideoService::Current().Unregister(*this);
}

}  // namespace platform::media
