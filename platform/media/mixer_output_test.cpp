// The mixer output against SDL's dummy audio driver: what each source's channel plays, at what volume,
// looped or not, pitched, delayed, and a clip without a usable file; and a headless run, which opens no
// mixer and keeps the sources' timing.

#include "platform/media/mixer_output.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "platform/content/asset_catalog.h"
#include "platform/media/audio_source.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace platform::media {
namespace {

namespace fs = std::filesystem;
using scene::GameObject;

/// A mono 16-bit WAV of a 440 Hz sine.
void WriteSine(const fs::path& file, int rate, double seconds) {
    const auto frames = static_cast<std::uint32_t>(std::lround(rate * seconds));
    std::string b = "RIFF";
    // Appends the low `n` bytes of a number, lowest first, as WAV wants them: 44100 in two bytes
    // is 44 AC in hex.
    const auto le = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The size counts what follows this field: 36 bytes of headers and 2 bytes for each frame.
    le(36 + frames * 2, 4);
    b += "WAVEfmt ";
    // The format block is 16 bytes long: plain PCM, one channel, the rate. The next line adds the
    // bytes per second, 2 bytes per frame and 16 bits per sample.
    le(16, 4), le(1, 2), le(1, 2), le(static_cast<std::uint32_t>(rate), 4);
    le(static_cast<std::uint32_t>(rate) * 2, 4), le(2, 2), le(16, 2);
    b += "data";
    le(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        le(static_cast<std::uint16_t>(static_cast<std::int16_t>(
               std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate)))),
           2);
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // clip is loaded from it.
    std::ofstream(file, std::ios::binary) << b;
}

// Each test installs the mixer itself, because the headless one has to begin without it.
class MixerOutputTest : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        // SDL reads this when audio is initialised, so it must be set before a test installs the
        // mixer.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::create_directories(folder);
        // This file has half the rate the mixer asks for and a single channel, so its length comes
        // out right just when loading converts it to the device's format.
        WriteSine(folder / "Chime.wav", 22050, 1.0);
        WriteSine(folder / "Wind.wav", 44100, 2.0);
        std::ofstream(folder / "Broken.wav", std::ios::binary) << "RIFF, but nothing after it";
        auto& catalog = content::AssetCatalog::Current();
        // "Missing" is in the manifest but no file is written for it, and "Broken" has a file that
        // is no WAV. Both still have a length, which the timing uses.
        catalog.Add(content::Manifest::Parse(R"({"label": "Builtin", "sounds": {"Chime": {"length": 1},
            "Wind": {"length": 2}, "Missing": {"length": 1}, "Broken": {"length": 1}}})"));
        catalog.SetSoundFolder("Builtin", folder);
    }

    AudioSource& Source(const char* name, const char* clip) {
        auto& source = GameObject::Create(name).AddComponent<AudioSource>();
        // Switched off so that a test decides when a channel is first taken.
        source.PlayOnAwake = false;
        source.SetClip(AudioClip::Load(clip));
        return source;
    }
    // `mixer` must be set before this is called. A source without a channel fails the test but
    // still gives a default state, so the checks after it can run.
    MixerChannelState Channel(const AudioSource& source) const {
        auto state = mixer->ChannelOf(source.InstanceId());
        EXPECT_TRUE(state) << "no channel";
        return state.value_or(MixerChannelState{});
    }

    fs::path folder = bench.ServerFolder() / "sounds";
    MixerOutput* mixer = nullptr;
};

TEST_F(MixerOutputTest, EachSourcePlaysOnItsOwnChannelWithItsVolumeAndLoop) {
    mixer = &InstallMixerOutput();
    ASSERT_TRUE(mixer->IsOpen());
    AudioSource& chime = Source("Chime", "Chime");
    AudioSource& wind = Source("Wind", "Wind");
    chime.Play();
    wind.Play();
    // The states are copies taken at that moment, so they are read again after each change.
    MixerChannelState c = Channel(chime), w = Channel(wind);
    EXPECT_NE(c.Channel, w.Channel);
    EXPECT_TRUE(c.Playing);
    EXPECT_TRUE(w.Playing);
    EXPECT_EQ(c.Volume, MIX_MAX_VOLUME);
    EXPECT_EQ(c.Loops, 0);
    EXPECT_NEAR(c.Seconds, 1.0, 1e-3) << "the clip at the device's rate";
    EXPECT_NEAR(w.Seconds, 2.0, 1e-3);

    const float volumes[][2] = {{0.5f, 64}, {0.25f, 32}, {0.333f, 43}, {0, 0}, {1, 128}};
    for (const auto& [volume, mixed] : volumes) {
        chime.SetVolume(volume);
        EXPECT_EQ(Channel(chime).Volume, mixed) << volume;
    }
    chime.SetVolume(0.5f);
    // Switching looping on during a play makes the source send a new play, which halts the channel
    // and sets its volume again from the voice.
    chime.SetLoop(true);
    c = Channel(chime);
    EXPECT_EQ(c.Loops, -1);
    EXPECT_TRUE(c.Playing);
    EXPECT_EQ(c.Volume, 64) << "a replay keeps the volume";

    chime.Stop();
    EXPECT_FALSE(Channel(chime).Playing);
    EXPECT_TRUE(Channel(wind).Playing);
    wind.GetGameObject().SetActive(false);
    EXPECT_FALSE(Channel(wind).Playing);

    // A freed source gives its channel to the next one.
    const int freed = Channel(chime).Channel;
    // The channel goes back when the source is released, so the next source must not play before
    // that; its first play then takes the number just given back.
    scene::Destroy(chime.GetGameObject());
    loop.RunFrame();
    AudioSource& next = Source("Next", "Wind");
    next.Play();
    EXPECT_EQ(Channel(next).Channel, freed);
}

TEST_F(MixerOutputTest, PitchAndPositionPlayAResampledOrCutClip) {
    mixer = &InstallMixerOutput();
    AudioSource& chime = Source("Chime", "Chime");
    // A 1 s clip lasts 1 / pitch seconds: 0.8 at 1.25. Pitch 1 comes last because the checks after
    // the loop count on normal speed.
    const float pitches[][2] = {{2, 0.5f}, {0.5f, 2}, {1.25f, 0.8f}, {1, 1}};
    for (const auto& [pitch, seconds] : pitches) {
        chime.SetPitch(pitch);
        chime.Play();
        EXPECT_NEAR(Channel(chime).Seconds, seconds, 1e-3) << "a 1 s clip at pitch " << pitch;
        EXPECT_TRUE(Channel(chime).Playing);
    }

    // From a set time the rest plays; a loop from there plays the whole clip, turned round.
    chime.SetTime(0.75f);
    // Setting the time during the play starts it again at 0.75 of the clip, leaving a quarter of a
    // second.
    EXPECT_NEAR(Channel(chime).Seconds, 0.25, 1e-3);
    chime.SetLoop(true);
    EXPECT_NEAR(Channel(chime).Seconds, 1.0, 1e-3);
    loop.RunFor(core::Seconds(0.5));  // 0.25 s into the next pass
    chime.SetPitch(2);
    EXPECT_NEAR(Channel(chime).Seconds, 0.5, 1e-3);
    // The position is 0.25, so 0.75 s of the clip remain, and at pitch 2 they take 0.375 s.
    chime.SetLoop(false);  // the pass ends: what is left of it, at twice the speed
    EXPECT_NEAR(Channel(chime).Seconds, 0.375, 1e-3);
}

TEST_F(MixerOutputTest, ADelayedPlayStartsWhenItsTimeComes) {
    mixer = &InstallMixerOutput();
    AudioSource& chime = Source("Chime", "Chime");
    chime.PlayDelayed(0.5f);
    EXPECT_FALSE(Channel(chime).Playing);
    // Still 0.05 s before its time; the next run goes to 0.05 s past it.
    loop.RunFor(core::Seconds(0.45));
    EXPECT_FALSE(Channel(chime).Playing);
    loop.RunFor(core::Seconds(0.1));
    EXPECT_TRUE(Channel(chime).Playing);
    // The play began in some frame from 0.5 s to 0.55 s, so it skipped at most 0.05 s of the clip
    // to catch up; the tolerance covers that.
    EXPECT_NEAR(Channel(chime).Seconds, 1.0, 0.06) << "it started where it should be by then";
}

TEST_F(MixerOutputTest, AClipWithoutAUsableFileWarnsOnceAndKeepsItsTiming) {
    mixer = &InstallMixerOutput();
    for (const char* clip : {"Missing", "Broken"}) {
        AudioSource& source = Source(clip, clip);
        source.Play();
        // The second play finds the failure already in the cache, so it must not warn again.
        source.Play();
        // A silent source still takes a channel, which the helper checks; there is just nothing
        // playing on it.
        EXPECT_FALSE(Channel(source).Playing) << clip;
        loop.RunFor(core::Seconds(0.5));
        EXPECT_TRUE(source.IsPlaying()) << clip;
        // The source ends at 1 s, the length in the manifest, though no sound was ever loaded for
        // it.
        loop.RunFor(core::Seconds(0.5));
        EXPECT_FALSE(source.IsPlaying()) << clip;
    }
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Audio: sound 'Missing' has no file at " + (folder / "Missing.wav").string() +
                               "; it stays silent");
    // Just the beginning is compared, since the rest holds the path and the mixer's own error
    // text.
    EXPECT_EQ(warnings[1].rfind("Audio: sound 'Broken' could not be read from ", 0), 0u) << warnings[1];

    // A sound that names no file at all (no folder for its label) is silent too.
    content::AssetCatalog::Current().SetSoundFolder("Builtin", {});
    // The chime has not played in this test, so it is not in the cache yet and the lookup without
    // a folder really happens.
    Source("Chime", "Chime").Play();
    EXPECT_EQ(Warnings().back(), "Audio: sound 'Chime' has no file; it stays silent");
}

TEST_F(MixerOutputTest, AHeadlessRunOpensNoMixerAndKeepsTheSourcesTiming) {
    AudioSource& chime = Source("Chime", "Chime");
    chime.Play();
    EXPECT_EQ(AudioOutputs::Current(), nullptr);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The call gives 0 when no mixer is open. That state belongs to the whole process, so this
    // also needs the mixer of a test run earlier to have been closed.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer is not open";
    loop.RunFor(core::Seconds(0.999));
    EXPECT_TRUE(chime.IsPlaying());
    loop.RunFor(core::Seconds(0.001));
    EXPECT_FALSE(chime.IsPlaying());

    // With the mixer the clock is the same: the source ends on it, whatever the device has played.
    mixer = &InstallMixerOutput();
    chime.Play();
    // The same two moments as before, 0.999 s and 1 s, now with the mixer installed.
    loop.RunFor(core::Seconds(0.999));
    EXPECT_TRUE(chime.IsPlaying());
    loop.RunFor(core::Seconds(0.001));
    EXPECT_FALSE(chime.IsPlaying());
}

}  // namespace
}  // namespace platform::media
