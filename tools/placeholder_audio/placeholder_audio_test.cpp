/*
 * Generates real sound files in the test bench's folder, reads them back and judges them by
 * length, by loudness within time windows and by comparing samples, with no stored reference
 * audio. SpokenText and ReadWav are also tested alone, on names and on WAV bytes patched by hand.
 * The tests that expect voice or sung files run the real espeak-ng, so it has to be on the PATH.
 */
#include "tools/placeholder_audio/placeholder_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/support/test_bench.h"

namespace Ostrevan::PlaceholderAudio {
namespace {

namespace fs = std::filesystem;
using platform::content::Manifest;
using platform::content::SoundAsset;
using platform::content::SoundKind;

// A missing file reads as an empty string, so it shows up as a wrong size or an unreadable WAV in
// the caller.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// Root mean square of the samples in [from, to) seconds.
double Rms(const std::vector<std::int16_t>& s, double from, double to) {
    // The window must hold at least one sample and end within the audio; neither is checked here.
    const auto a = static_cast<std::size_t>(from * SampleRate), b = static_cast<std::size_t>(to * SampleRate);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

class PlaceholderAudioTest : public testing_support::BenchTest {
protected:
    // Not created here: WriteSounds makes the folder itself. The base class is constructed first,
    // so `bench` is ready for this initialiser.
    fs::path folder = bench.ServerFolder() / "sounds";
};

TEST_F(PlaceholderAudioTest, EverySoundIsExactlyItsManifestsLengthWhateverItsKind) {
    const char* kinds[] = {"voice", "sung", "effect", "music"};
    // The index of a length is the digit at the end of the sound's name. 0.15 s is too short for
    // the spoken phrase and forces a cut, while 64 s forces padding and repeats the music pattern
    // 16 times.
    const double lengths[] = {0.15, 2.5, 64};
    std::string json = R"({"label": "Builtin", "sounds": {)";
    for (const char* kind : kinds)
        for (int i = 0; i < 3; ++i)
            json += std::string(json.back() == '{' ? "" : ",") + "\"" + kind + std::to_string(i) +
                    "\": {\"length\": " + std::to_string(lengths[i]) + ", \"kind\": \"" + kind +
                    "\", \"text\": \"Grab a grown up\"}";
    WriteSounds(Manifest::Parse(json + "}}"), folder);

    for (const char* kind : kinds)
        for (int i = 0; i < 3; ++i) {
            const std::string name = kind + std::to_string(i);
            const std::string bytes = Read(folder / (name + ".wav"));
            const std::size_t samples = static_cast<std::size_t>(std::llround(lengths[i] * SampleRate));
            EXPECT_EQ(bytes.size(), WavHeaderBytes + 2 * samples) << name;
            const auto audio = ReadWav(bytes);
            ASSERT_TRUE(audio) << name;
            ASSERT_EQ(audio->size(), samples) << name;
            // Measures only the first half, because padded speech is silent towards its end.
            EXPECT_GT(Rms(*audio, 0, lengths[i] / 2), 100) << name << " is silent";
        }
    // Four kinds in three lengths make 12 files; one more would be a leftover text or speech file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 12)
        << "the speech's temporary files are left";

    // A tone fades in a straight line: at half way it is a little over half as loud as near its start.
    const auto tone = *ReadWav(Read(folder / "effect1.wav"));
    // The tone lasts 2.5 s and the windows centre on 0.25 s and 1.25 s, where the straight fade
    // stands at 0.9 and 0.5.
    const double early = Rms(tone, 0.2, 0.3), middle = Rms(tone, 1.2, 1.3);
    EXPECT_NEAR(middle / early, 0.5 / 0.9, 0.03);
    EXPECT_EQ(tone.back(), 0);
    // Music is a pattern of 16 quarter-second notes, heard to the end.
    const auto music = *ReadWav(Read(folder / "music2.wav"));
    EXPECT_GT(Rms(music, 63, 64), 100);
    // One pass of the pattern is 16 * 0.25 = 4 s, so the same sample four seconds later must
    // match. The tolerance of 1 allows for rounding, as the time within a note is computed from a
    // larger number.
    for (std::size_t i : {1000u, 30000u, 77777u}) EXPECT_NEAR(music[i], music[i + 4 * SampleRate], 1) << i;
    // Speech longer than its sound is cut, fading into the cut.
    const auto cut = *ReadWav(Read(folder / "voice0.wav"));
    EXPECT_EQ(cut.back(), 0);
}

TEST_F(PlaceholderAudioTest, TheSameManifestGivesTheSameBytes) {
    const auto manifest = Manifest::Parse(R"({"label": "Builtin", "sounds": {
        "Welcome": {"length": 2, "kind": "voice"}, "Tap": {"length": 0.15}, "MusicUI": {"length": 3}}})");
    // Two full runs into separate folders, so the spoken line is also made twice by espeak-ng.
    WriteSounds(manifest, folder / "a");
    WriteSounds(manifest, folder / "b");
    for (const char* name : {"Welcome.wav", "Tap.wav", "MusicUI.wav"})
        EXPECT_EQ(Read(folder / "a" / name), Read(folder / "b" / name)) << name;
    // Two missing files would compare as equal above; this fails if nothing was written at all.
    EXPECT_NE(Read(folder / "a" / "Tap.wav"), Read(folder / "a" / "MusicUI.wav"));
}

TEST(PlaceholderAudio, LinesAreTheirTextOrTheirNameInWords) {
    // The cases cover an acronym at the start and at the end, a number, both separators, and a
    // text that takes precedence over the name.
    const struct {
        const char* name;
        const char* text;
        const char* spoken;
    } cases[] = {
        {"GrabAGrownUp", "", "Grab A Grown Up"}, {"LocationTahiti", "", "Location Tahiti"},
        {"BadgeReward2", "", "Badge Reward 2"},  {"LocationSelectorVO", "", "Location Selector VO"},
        {"NYCHostIntro", "", "NYC Host Intro"},  {"host_intro-2", "", "host intro 2"},
        {"Logo", "Ostrevan", "Ostrevan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpokenText(SoundAsset{c.name, 1, SoundKind::Voice, c.text}), c.spoken) << c.name;
}

TEST_F(PlaceholderAudioTest, AnUnsafeNameOrAMissingSpeakerFailsNamingTheSound) {
    try {
        WriteSounds(Manifest::Parse(R"({"label": "X", "sounds": {"../Up": {"length": 1}}})"), folder);
        // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "an unsafe name was written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'../Up'"), std::string::npos) << e.what();
    }
    // "../Up" seen from the sounds folder would have landed here.
    EXPECT_FALSE(fs::exists(bench.ServerFolder() / "Up.wav"));

    Settings settings;
    // A name with a slash is not looked up on the PATH, so an installed espeak-ng cannot step in.
    settings.Espeak = "/nonexistent/espeak-ng";
    try {
        WriteSounds(Manifest::Parse(R"({"label": "X", "sounds": {"Hello": {"length": 1, "kind": "voice"}}})"),
                    folder, settings);
        ADD_FAILURE() << "speech without espeak-ng";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("for sound 'Hello'"), std::string::npos) << e.what();
    }
    // The line's text file is written before the speaker is started, so an empty folder shows that
    // the failure path removed it.
    EXPECT_TRUE(fs::is_empty(folder)) << "temporary files are left";
}

TEST(PlaceholderAudio, ReadsSixteenBitWavAtAnyRateAndRefusesTheRest) {
    // 44100 Hz stereo: the first channel, every other frame.
    std::string wav = WavBytes(std::vector<std::int16_t>(8, 0));
    // Overwrites `n` bytes at offset `i`, lowest byte first, to change single header fields in
    // place.
    const auto at = [](std::string& b, std::size_t i, std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b[i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    std::string stereo = wav;
    at(stereo, 22, 2, 2);          // channels
    at(stereo, 24, 44100, 4);      // rate
    for (int f = 0; f < 4; ++f) {  // frames of (f * 100, -1)
        // The 16 bytes of eight mono samples are reused as four stereo frames of 4 bytes, so the
        // data size in the header still holds.
        at(stereo, 44 + f * 4, static_cast<std::uint32_t>(f * 100), 2);
        at(stereo, 46 + f * 4, 0xFFFF, 2);
    }
    // Halving the rate leaves 2 of the 4 frames, at positions 0 and 2. Any mixing with the second
    // channel would show, as it holds -1 throughout.
    EXPECT_EQ(ReadWav(stereo), (std::vector<std::int16_t>{0, 200}));

    std::string eightBit = wav;
    at(eightBit, 34, 8, 2);
    // The first 36 bytes are the RIFF header and the whole fmt chunk, so only the data chunk is
    // missing.
    std::string noData = wav.substr(0, 36);
    for (const std::string& bad : {std::string("RIFF"), std::string("not a wav at all"), eightBit, noData})
        EXPECT_EQ(ReadWav(bad), std::nullopt);
    // A data size past the end (as espeak-ng writes to a pipe) reads to the end.
    std::string open = wav;
    at(open, 40, 0x7FFFFFFF, 4);
    // The oversized value is limited to the 16 bytes that are there, which are 8 samples.
    EXPECT_EQ(ReadWav(open)->size(), 8u);
}

}  // namespace
}  // namespace Ostrevan::PlaceholderAudio
