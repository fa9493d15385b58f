// libFuzzer entry: any text either parses to a manifest whose assets hold together (names as their keys,
// sizes and times in range and finite, an alpha mask of exactly its pixels), or fails with an AssetError
// whose message says it is a bad manifest and where. A broken promise aborts, as does any other exception.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/content/asset_catalog.h"

namespace {

using namespace platform::content;

void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "manifest promise broken: %s\n", promise);
    std::abort();
}

bool Finite(double value, double min) {
    return std::isfinite(value) && value >= min;
}

template <class Table>
void NamesAreKeys(const Table& table) {
    for (const auto& [key, asset] : table) Require(asset.Name == key, "an asset is named by its key");
}

void CheckHoldsTogether(const Manifest& m) {
    NamesAreKeys(m.Sprites);
    NamesAreKeys(m.Sounds);
    NamesAreKeys(m.Videos);
    NamesAreKeys(m.Skeletons);
    for (const auto& [name, sprite] : m.Sprites) {
        Require(sprite.Width >= 1 && sprite.Height >= 1, "a sprite has a size");
        if (!sprite.Mask) continue;
        const AlphaMask& mask = *sprite.Mask;
        Require(mask.Alpha.size() == static_cast<std::size_t>(mask.Width) * mask.Height,
                "a mask holds one alpha per pixel");
        for (float u : {0.0f, 0.5f, 1.0f})
            for (float v : {0.0f, 0.5f, 1.0f}) {
                const float alpha = mask.AlphaAt(u, v);
                Require(alpha >= 0 && alpha <= 1, "a mask's alpha is 0 to 1");
            }
    }
    for (const auto& [name, sound] : m.Sounds) {
        Require(Finite(sound.Length, 0), "a sound's length is finite");
        Require(ParseSoundKind(SoundKindName(sound.Kind)) == sound.Kind, "a sound's kind is a named one");
    }
    for (const auto& [name, video] : m.Videos)
        Require(video.Frames >= 0 && Finite(video.FrameRate, 0.001) && Finite(video.Length(), 0),
                "a video's frames and rate are in range");
    for (const auto& [name, skeleton] : m.Skeletons)
        for (const auto& animation : skeleton.Animations) {
            Require(Finite(animation.Duration, 0), "an animation's duration is finite");
            for (const auto& event : animation.Events)
                Require(Finite(event.Time, 0), "an event's time is finite");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckHoldsTogether(Manifest::Parse(text));
    } catch (const AssetError& e) {
        const std::string& message = e.Message();
        Require(message.rfind("Bad asset manifest", 0) == 0 && message.size() > 20,
                "a refused manifest is said to be one, with the reason");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manifest promise broken: %s escaped\n", e.what());
        std::abort();
    }
    return 0;
}
