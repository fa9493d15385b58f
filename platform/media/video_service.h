#pragma once
// VideoService: the per-run video platform (RunContext::Get): how long preparing takes, which sources fail
// to prepare and with what message, and the videos behind addresses. Tests set all three; the defaults
// are a 100 ms prepare that always succeeds for clips, and no known address. It also checks the playing
// players for the end of their clips in the main loop's Animation phase.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/media/video_clip.h"

namespace platform::media {

class VideoPlayer;

class VideoService {
public:
    /// The hook's order in the Animation phase (after the skeletons').
    static constexpr int HookOrder = 200;

    explicit VideoService(core::RunContext& context);
    ~VideoService();
    VideoService(const VideoService&) = delete;
    VideoService& operator=(const VideoService&) = delete;

    static VideoService& Current();

    /// How long a prepare takes; a later prepare uses the value it finds.
    core::Duration PrepareDelay = core::Milliseconds(100);
    /// Every later prepare of that source (clip name or address) fails with the message.
    void FailPrepare(std::string source, std::string message);
    void ClearFailure(std::string_view source);
    /// The failure message for a source, or null.
    const std::string* FailureFor(std::string_view source) const;
    /// The video an address serves.
    void RegisterAddress(std::string url, VideoClip clip);
    const VideoClip* FindAddress(std::string_view url) const;

private:
    friend class VideoPlayer;
    void Register(VideoPlayer& player);
    void Unregister(VideoPlayer& player);
    void Run();

    core::MainLoop& loop;
    core::Subscription hook;
    std::map<std::string, std::string, std::less<>> failures;
    std::map<std::string, VideoClip, std::less<>> addresses;
    std::vector<VideoPlayer*> players;
};

}  // namespace platform::media
