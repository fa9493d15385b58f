/*
 * Builds clips from catalog entries or given values, storing a rate that is not above zero as 0,
 * which Length answers with 0.
 */
#include "platform/media/video_clip.h"

#include <algorithm>

#include "platform/content/asset_catalog.h"

namespace platform::media {

VideoClip::VideoClip(std::string name, std::uint64_t frames, double frameRate)
    : name(std::move(name)), frames(frames), frameRate(frameRate > 0 ? frameRate : 0) {}

VideoClip VideoClip::Load(std::string_view name) {
    const content::VideoAsset& video = content::AssetCatalog::Current().Video(name);
    // A negative count would wrap to a huge unsigned number, so it becomes 0 before the cast.
    return VideoClip(video.Name, static_cast<std::uint64_t>(std::max(video.Frames, 0)), video.FrameRate);
}

}  // namespace platform::media
