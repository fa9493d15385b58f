#pragma once
// VideoClip: a video of the asset manifest, by name, with its frame count and frame rate. Load reads the
// current run's asset catalog; a missing video throws content::AssetError ("Missing video 'Intro'").

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::media {

class VideoClip {
public:
    VideoClip(std::string name, std::uint64_t frames, double frameRate);
    static VideoClip Load(std::string_view name);

    const std::string& Name() const { return name; }
    std::uint64_t FrameCount() const { return frames; }
    double FrameRate() const { return frameRate; }
    /// Seconds.
    double Length() const { return frameRate > 0 ? static_cast<double>(frames) / frameRate : 0; }

private:
    std::string name;
    std::uint64_t frames;
    double frameRate;
};

}  // namespace platform::media
