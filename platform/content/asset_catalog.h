#pragma once
// Assets are data, not code: each content label has a manifest (assets/<label>/manifest.json) listing its
// sprites (size, placeholder colour, an alpha mask where a hit test needs one), sounds (length), videos
// (frame count and rate) and skeletons (skins, slots with setup colours, animations with durations and
// keyed events). The catalog holds the manifests of the labels present; a lookup of a missing asset
// fails at once with an error naming it.
//
// Manifest format:
//   { "label": "Builtin",
//     "sprites":   { "Logo": { "width": 256, "height": 128, "color": "#7B3FA0FF",
//                              "alphaMask": { "width": 4, "height": 2, "rows": ["0ff0", "ffff"] } },
//                    "Face": { "width": 128, "height": 128, "shape": "circle" } },
//     "sounds":    { "Logo": { "length": 2.5, "kind": "sung", "text": "Ostrevan" } },
//     "videos":    { "Intro": { "frames": 300, "frameRate": 30 } },
//     "skeletons": { "Cub": { "skins": ["default", "head/Bear"],
//                             "slots": [ { "name": "hair", "color": "#FFFFFFFF" } ],
//                             "animations": [ { "name": "idle", "duration": 1.5,
//                                               "events": [ { "name": "step", "time": 0.5 } ] } ] } } }
// Each alpha-mask row holds one hex digit per pixel (0 transparent .. f opaque), top row first. A sprite's
// optional "shape" is its placeholder art's outline: "rounded" (the default) or "circle" (the ellipse
// inscribed in whatever rectangle shows it). A sound's "kind" ("voice", "sung", "effect" or "music") and
// "text" (the words of a spoken or sung line) are optional; without a kind, a name starting "Music" or
// ending "Ambience" is music, one ending "VO" a voice, anything else an effect.
//
// Each sound has a file, <sound folder>/<name>.wav: for a downloaded label the sounds/ folder beside its
// manifest in the device cache, for the built-in label <store>/Builtin/sounds/. Names come from
// downloaded manifests, so a name that is not one safe path part has no file.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"

namespace platform::content {

/// RGBA colour, components 0..1.
struct Rgba {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// Parses "#RRGGBB" or "#RRGGBBAA"; throws AssetError otherwise.
Rgba ParseColor(std::string_view text);

struct AlphaMask {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Alpha;  // row-major, top row first, 0..255
    /// Alpha at normalised coordinates (u right, v up, each 0..1).
    float AlphaAt(float u, float v) const;
};

/// The outline of a sprite's placeholder art.
enum class SpriteShape { Rounded, Circle };

struct SpriteAsset {
    std::string Name;
    int Width = 0;
    int Height = 0;
    Rgba Color;
    SpriteShape Shape = SpriteShape::Rounded;
    std::optional<AlphaMask> Mask;
};

enum class SoundKind { Voice, Sung, Effect, Music };

/// "voice", "sung", "effect", "music".
std::string_view SoundKindName(SoundKind kind);
std::optional<SoundKind> ParseSoundKind(std::string_view name);
/// The kind of a sound whose manifest names none.
SoundKind DefaultSoundKind(std::string_view name);

struct SoundAsset {
    std::string Name;
    double Length = 0;  // seconds
    SoundKind Kind = SoundKind::Effect;
    /// The words of the line, where the manifest writes them; empty otherwise.
    std::string Text;
};

/// The folder of sound files in a label's folder, and each file's extension.
inline constexpr std::string_view SoundsFolder = "sounds";
inline constexpr std::string_view SoundFileExtension = ".wav";
/// Where the content store keeps the built-in label's sounds.
std::filesystem::path BuiltinSoundFolder(const std::filesystem::path& store);
/// True for a name that is one safe part of a path (letters, digits, '_', '-', '.'; not "." or "..").
bool IsSafeFileName(std::string_view name);

struct VideoAsset {
    std::string Name;
    int Frames = 0;
    double FrameRate = 30;
    double Length() const { return FrameRate > 0 ? Frames / FrameRate : 0; }
};

struct AnimationEventAsset {
    std::string Name;
    double Time = 0;
};

struct AnimationAsset {
    std::string Name;
    double Duration = 0;
    std::vector<AnimationEventAsset> Events;
};

struct SlotAsset {
    std::string Name;
    Rgba Color;
};

struct SkeletonAsset {
    std::string Name;
    std::vector<std::string> Skins;
    std::vector<SlotAsset> Slots;
    std::vector<AnimationAsset> Animations;
    const AnimationAsset* FindAnimation(std::string_view name) const;
};

/// A malformed manifest or a missing asset.
class AssetError : public core::Exception {
public:
    explicit AssetError(std::string message) : core::Exception(std::move(message), nullptr, "AssetError") {}
};

struct Manifest {
    std::string Label;
    std::map<std::string, SpriteAsset, std::less<>> Sprites;
    std::map<std::string, SoundAsset, std::less<>> Sounds;
    std::map<std::string, VideoAsset, std::less<>> Videos;
    std::map<std::string, SkeletonAsset, std::less<>> Skeletons;
    /// Where the label's sound files are; empty when it has none on this device.
    std::filesystem::path SoundFolder;

    static Manifest Parse(std::string_view json);
    static Manifest Load(const std::filesystem::path& file);
};

/// The assets of every label present, kept in the run context. Downloaded labels name the same assets
/// ("Music", a hotspot's voice-over), so a lookup serves the scene being built or shown: its own content
/// label first, then the labels that carry no downloadable scene (the built-in one, overrides), then the
/// other scenes' labels; within each group later labels shadow earlier ones. Outside a run context only
/// the shadowing applies.
class AssetCatalog {
public:
    /// Adds (or replaces) a label's manifest.
    void Add(Manifest manifest);
    void Remove(std::string_view label);
    bool HasLabel(std::string_view label) const;
    /// Loads every assets/<label>/manifest.json under a root folder.
    void LoadFolder(const std::filesystem::path& root);

    const SpriteAsset* FindSprite(std::string_view name) const;
    const SoundAsset* FindSound(std::string_view name) const;
    const VideoAsset* FindVideo(std::string_view name) const;
    const SkeletonAsset* FindSkeleton(std::string_view name) const;
    /// As Find, but a missing asset throws AssetError ("Missing sprite 'Logo'").
    const SpriteAsset& Sprite(std::string_view name) const;
    const SoundAsset& Sound(std::string_view name) const;
    const VideoAsset& Video(std::string_view name) const;
    const SkeletonAsset& Skeleton(std::string_view name) const;

    /// Sets where a present label's sound files are.
    void SetSoundFolder(std::string_view label, std::filesystem::path folder);
    /// The file of a sound, from the label that provides it: none for a missing sound, an unsafe name or
    /// a label without a sound folder. The file itself may still be absent.
    std::optional<std::filesystem::path> SoundFile(std::string_view name) const;

    static AssetCatalog& Current();

private:
    /// The first manifest holding `has`, in the current scene's lookup order.
    template <class F>
    const Manifest* FirstManifestWhere(F has) const;

    std::vector<Manifest> manifests;  // later labels shadow earlier ones
};

}  // namespace platform::content
