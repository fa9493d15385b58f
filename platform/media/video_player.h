#pragma once
// VideoPlayer: plays a video clip or a video address on the main loop's clock (no picture is decoded;
// the output texture stand-in names the source and the frame shown).
//
// - Prepare (and Play or Pause on an unprepared player) asks the run's VideoService to prepare the
//   source; it completes after the service's prepare delay, in the callback phase: Prepared, or
//   ErrorReceived with a message when the service fails that source (or does not know the address). A
//   player without a source never prepares. Play asked for before preparing starts the video then.
// - Frames follow the clip's frame rate: Frame is the whole number of frames played (clamped to the last
//   frame; -1 until prepared). At the end of a clip that does not loop the player stops, shows the last
//   frame and raises EndReached in the Animation phase of the first frame at or after the end; Play then
//   starts from the first frame. A looping clip raises EndReached at each wrap and plays on.
// - Pause keeps the position; Stop rewinds, and the source must be prepared again. Changing the source
//   stops the player. Deactivating or disabling it stops it; with PlayOnAwake it plays each time it
//   becomes active and enabled.
// - Direct audio volume is kept per output track (1 until set).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/main_loop.h"
#include "platform/media/video_clip.h"
#include "platform/scene/component.h"

namespace platform::media {

class VideoService;

/// What a drawn video shows: its source (clip name or address) and the frame, as of the last change.
struct VideoTexture {
    std::string Source;
    std::int64_t Frame = -1;
};

class VideoPlayer : public scene::Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    bool PlayOnAwake = false;
    bool IsLooping = false;

    const std::optional<VideoClip>& Clip() const { return clip; }
    /// Sets the clip as the source (clearing an address).
    void SetClip(std::optional<VideoClip> value);
    const std::string& Url() const { return url; }
    /// Sets a video address as the source (clearing a clip).
    void SetUrl(std::string value);

    void Prepare();
    bool IsPrepared() const { return prepared; }
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }

    std::int64_t Frame() const;
    /// Moves to a frame of a prepared video (ignored before it is prepared).
    void SetFrame(std::int64_t frame);
    /// 0 until prepared.
    std::uint64_t FrameCount() const;
    double FrameRate() const;
    /// Seconds into the video.
    double Time() const;
    double Length() const;

    void SetDirectAudioVolume(std::uint16_t track, float volume);
    float GetDirectAudioVolume(std::uint16_t track) const;

    std::shared_ptr<const VideoTexture> Texture() const { return texture; }

    core::Event<VideoPlayer&>& Prepared() { return preparedEvent; }
    core::Event<VideoPlayer&, const std::string&>& ErrorReceived() { return errorEvent; }
    core::Event<VideoPlayer&>& EndReached() { return endEvent; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VideoService;

    bool HasSource() const { return clip.has_value() || !url.empty(); }
    const std::string& SourceName() const { return clip ? clip->Name() : url; }
    void FinishPrepare(std::uint64_t attempt);
    void Begin();
    /// The Animation-phase check for the end of the clip.
    void Advance();
    double PositionNow() const;

    core::MainLoop* clock;
    std::optional<VideoClip> clip;
    std::string url;
    std::optional<VideoClip> media;  // what was prepared
    bool prepared = false;
    bool preparing = false;
    bool playRequested = false;
    bool playing = false;
    bool paused = false;
    bool registered = false;
    std::uint64_t attempt = 0;
    double position = 0;
    core::Duration startAt{0};
    double startPosition = 0;
    std::uint64_t passes = 0;
    std::vector<float> volumes;
    std::shared_ptr<VideoTexture> texture;

    core::EventSource<VideoPlayer&> preparedEvent, endEvent;
    core::EventSource<VideoPlayer&, const std::string&> errorEvent;
};

}  // namespace platform::media
