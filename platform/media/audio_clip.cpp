/*
 * Builds clips from a name and a length, given directly or looked up in the asset catalog.
 */
#include "platform/media/audio_clip.h"

#include <algorithm>

#include "platform/content/asset_catalog.h"

namespace platform::media {

AudioClip::AudioClip(std::string name, double lengthSeconds)
    : name(std::move(name)), length(std::max(lengthSeconds, 0.0)) {}

AudioClip AudioClip::Load(std::string_view name) {
    const content::SoundAsset& sound = content::AssetCatalog::Current().Sound(name);
    return AudioClip(sound.Name, sound.Length);
}

}  // namespace platform::media
