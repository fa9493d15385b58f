#pragma once
// Placeholder audio: a file for every sound an asset manifest names, made when the content store is
// built, each exactly the manifest's length (22050 Hz, mono, 16-bit PCM WAV with a fixed 44-byte header,
// nothing in it that changes from build to build).
//
// - Voice-overs and sung lines are spoken by espeak-ng from the sound's text, or from its name split
//   into words ("GrabAGrownUp" says "Grab A Grown Up"); sung lines higher and slower. The speech is cut
//   (with a short fade) or padded with silence to the length.
// - Effects are a short tone: two sines a fifth apart at a pitch taken from the name's hash, fading out
//   to silence at the end.
// - Music is a simple pattern: notes of a pentatonic scale chosen from the name's hash, a quarter second
//   each, repeated to the end.
// The same manifest always gives the same bytes (espeak-ng's output is deterministic), so a store's
// digests change only with its sounds.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/asset_catalog.h"

namespace Ostrevan::PlaceholderAudio {

inline constexpr int SampleRate = 22050;
inline constexpr std::size_t WavHeaderBytes = 44;

/// Samples for a length in seconds, rounded to the nearest sample (0 for a length that is not positive).
std::size_t SampleCount(double seconds);

/// The words spoken for a voice or sung sound.
std::string SpokenText(const platform::content::SoundAsset& sound);

std::vector<std::int16_t> Tone(std::string_view name, std::size_t samples);
std::vector<std::int16_t> Music(std::string_view name, std::size_t samples);
/// Cuts (fading the last 10 ms before the cut) or pads with silence to exactly `samples`.
std::vector<std::int16_t> FitToLength(std::vector<std::int16_t> audio, std::size_t samples);

std::string WavBytes(std::span<const std::int16_t> samples);
/// The first channel of a 16-bit PCM WAV, resampled to SampleRate; none for anything else.
std::optional<std::vector<std::int16_t>> ReadWav(std::string_view bytes);

struct Settings {
    /// The espeak-ng program (looked up on PATH unless a path).
    std::string Espeak = "espeak-ng";
    /// How many espeak-ng runs at once.
    int Parallel = 3;
};

/// Writes <folder>/<name>.wav for every sound of the manifest. Throws std::runtime_error, naming the
/// sound, for a name that is not a safe file name or speech that espeak-ng could not make.
void WriteSounds(const platform::content::Manifest& manifest, const std::filesystem::path& folder,
                 const Settings& settings = {});

}  // namespace Ostrevan::PlaceholderAudio
