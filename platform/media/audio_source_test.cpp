// Audio sources on the main clock: clips from the manifest, play, delayed play, stop, looping, pitch, the
// end of a clip, the record of plays, and what an installed audio output is told.

#include "platform/media/audio_source.h"

#include "platform/content/asset_catalog.h"
#include "platform/core/text.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_output.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::media {
namespace {

using scene::GameObject;

// The tests move time forward with the fixture's loop, so the moments they check are loop times
// counted from a play, chosen just before and exactly at a clip's end.
class AudioSources : public scene::testing::SceneTest {
protected:
    // The manifest gives names and lengths and no sound files; the tests here check timing and the
    // calls made, and a length is enough for both.
    void SetUp() override {
        content::AssetCatalog::Current().Add(content::Manifest::Parse(
            R"({"label": "Builtin", "sounds": {"Logo": {"length": 2.5}, "Tap": {"length": 0.2},
                                                  "Chime": {"length": 1}}})"));
    }
    // The clip is set after AddComponent, so the component wakes without one and stays silent
    // until a test calls Play. The object's name, such as "Sound_Tap", is what the record of plays
    // shows as the source.
    AudioSource& Source(const char* clipName) {
        auto& source = GameObject::Create(std::string("Sound_") + clipName).AddComponent<AudioSource>();
        source.SetClip(AudioClip::Load(clipName));
        return source;
    }
    using Sample = std::pair<bool, float>;
    /// Whether the source plays and its time, at exact seconds from now (in the timer phase), running the
    /// loop for `runFor` seconds.
    std::vector<Sample> SampleAt(const AudioSource& source, std::initializer_list<double> times,
                                 double runFor) {
        // The callbacks hold references to this vector and to the source, so `runFor` must reach
        // the largest of `times`; one still waiting after the return would write to a vector that
        // is gone.
        std::vector<Sample> samples;
        for (double t : times)
            loop.After(core::Seconds(t), [&] { samples.emplace_back(source.IsPlaying(), source.Time()); });
        loop.RunFor(core::Seconds(runFor));
        return samples;
    }
};

TEST_F(AudioSources, ClipsComeFromTheManifestAndAMissingSoundFailsWithItsName) {
    EXPECT_EQ(AudioClip::Load("Logo").Length(), 2.5f);
    // The exception is caught by hand because its message is checked too. FAIL is reached when
    // Load returns normally.
    try {
        (void)AudioClip::Load("Music");
        FAIL();
    } catch (const content::AssetError& e) {
        EXPECT_EQ(e.Message(), "Missing sound 'Music'");
    }
}

TEST_F(AudioSources, APlayThatDoesNotLoopStopsAtTheClipsEnd) {
    AudioSource& logo = Source("Logo");
    EXPECT_FALSE(logo.IsPlaying()) << "no play on awake before a clip was set";
    logo.Play();
    // The end is exclusive: a play of the 2.5 s clip is still on at 2.499 and over at 2.5. The run
    // of 3 s lets the last sample happen.
    auto samples = SampleAt(logo, {1.25, 2.499, 2.5}, 3);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_TRUE(samples[0].first);
    EXPECT_NEAR(samples[0].second, 1.25f, 1e-6);
    EXPECT_TRUE(samples[1].first);
    // A play that ends puts the time back to exactly 0; it does not rest at 2.5.
    EXPECT_EQ(samples[2], (Sample{false, 0}));

    // From a set time the rest of the clip plays.
    logo.SetTime(2);
    EXPECT_FALSE(logo.IsPlaying());
    logo.Play();
    // Starting at 2 leaves 0.5 s of the 2.5 s clip, so 0.499 s later the time is 2.499, and at 0.5
    // s the play is over.
    samples = SampleAt(logo, {0.499, 0.5}, 1);
    EXPECT_TRUE(samples[0].first);
    EXPECT_NEAR(samples[0].second, 2.499f, 1e-5);
    EXPECT_FALSE(samples[1].first);
}

TEST_F(AudioSources, ALoopingPlayGoesOnUntilLoopingIsSwitchedOffAndItsPassEnds) {
    AudioSource& logo = Source("Logo");
    logo.SetLoop(true);
    logo.Play();
    // Six seconds are two full passes of 2.5 s and 1 s of the third, so the time counts within the
    // pass and not from the play.
    loop.RunFor(core::Seconds(6));
    EXPECT_TRUE(logo.IsPlaying());
    EXPECT_NEAR(logo.Time(), 1.0f, 1e-5);
    logo.SetLoop(false);
    // The third pass began at 5 s and ends at 7.5 s. This checks at 7.4 s that switching looping
    // off did not cut it short, and the next run reaches 7.5 s.
    loop.RunFor(core::Seconds(1.4));
    EXPECT_TRUE(logo.IsPlaying());
    loop.RunFor(core::Seconds(0.1));
    EXPECT_FALSE(logo.IsPlaying()) << "the pass that was playing ends at 7.5 s";
}

TEST_F(AudioSources, PlayRestartsDelayedPlayWaitsAndStopOrANewClipEndsAPlay) {
    AudioSource& tap = Source("Tap");
    tap.Play();
    loop.RunFor(core::Seconds(0.1));
    tap.Play();  // still playing: starts over
    EXPECT_EQ(tap.Time(), 0.0f);
    loop.RunFor(core::Seconds(0.15));
    EXPECT_TRUE(tap.IsPlaying()) << "0.25 s after the first play, 0.15 s into the second";
    // The second play began at 0.1 s, so it ends at 0.3 s; the first alone would have ended at 0.2
    // s.
    loop.RunFor(core::Seconds(0.05));
    EXPECT_FALSE(tap.IsPlaying());

    tap.SetVolume(0.35f);
    tap.PlayDelayed(0.45f);
    EXPECT_TRUE(tap.IsPlaying()) << "a delayed play counts as playing";
    // While the play waits, the time stays at 0, and it is still 0 at the moment the sound begins.
    // From there the 0.2 s clip runs from 0.45 s to 0.65 s after the call.
    loop.RunFor(core::Seconds(0.45));
    EXPECT_EQ(tap.Time(), 0.0f);
    loop.RunFor(core::Seconds(0.1));
    EXPECT_NEAR(tap.Time(), 0.1f, 1e-6);
    loop.RunFor(core::Seconds(0.1));
    EXPECT_FALSE(tap.IsPlaying());

    tap.Play();
    tap.Stop();
    EXPECT_FALSE(tap.IsPlaying());
    tap.Play();
    // Setting another clip ends the current play and does not start the new clip.
    tap.SetClip(AudioClip::Load("Logo"));
    EXPECT_FALSE(tap.IsPlaying());
    tap.SetClip(std::nullopt);
    tap.Play();
    EXPECT_FALSE(tap.IsPlaying()) << "no clip, no play";

    const auto& plays = AudioLog::Current().Plays();
    // Five plays had the Tap clip: the first, its restart, the delayed one, the one stopped at
    // once and the one ended by the new clip. Stopping early takes none away, and the call without
    // a clip adds none here.
    EXPECT_EQ(AudioLog::Current().CountOf("Tap"), 5u);
    // The record is in the order of the calls, so index 2 is the delayed play, after the first
    // play and its restart.
    const AudioPlay& delayed = plays[2];
    EXPECT_EQ(delayed.Source, "Sound_Tap");
    // The delay was passed as the float 0.45f, which is not exactly 0.45, yet the recorded
    // difference must equal the duration of 0.45 s without a tolerance.
    EXPECT_EQ(delayed.StartsAt - delayed.At, core::Seconds(0.45));
    EXPECT_EQ(delayed.Volume, 0.35f);
}

TEST_F(AudioSources, AnActiveSourcePlaysOnAwakeAndDeactivationStopsIt) {
    // The object starts inactive, so the clip and the loop flag are in place before the source
    // first wakes.
    GameObject& waterfall = GameObject::Create("Waterfall", nullptr, false);
    auto& source = waterfall.AddComponent<AudioSource>();
    source.SetClip(AudioClip::Load("Logo"));
    source.SetLoop(true);
    EXPECT_FALSE(source.IsPlaying());
    waterfall.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    loop.RunFor(core::Seconds(1));
    // The source loops, so it would not end by itself; deactivation is what stops it.
    waterfall.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // This is the second activation, so the flag has to be read each time the object becomes
    // active and not just at the first.
    source.PlayOnAwake = false;
    waterfall.SetActive(true);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSources, PitchIsPlaybackSpeedAndAChangeGoesOnFromWhereThePlayIs) {
    AudioSource& chime = Source("Chime");
    chime.SetPitch(2);
    chime.Play();
    auto samples = SampleAt(chime, {0.25, 0.499, 0.5}, 1);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_TRUE(samples[0].first);
    EXPECT_NEAR(samples[0].second, 0.5f, 1e-6) << "a quarter second at twice the speed";
    EXPECT_TRUE(samples[1].first);
    EXPECT_EQ(samples[2], (Sample{false, 0})) << "a 1 s clip at pitch 2 ends after 0.5 s";

    // Half way through at normal speed, slowed to half: the other half takes a second.
    chime.SetPitch(1);
    chime.Play();
    loop.RunFor(core::Seconds(0.5));
    // The position stays at 0.5 and the new speed counts from here: half a second later it is 0.5
    // + 0.5 * 0.5 = 0.75.
    chime.SetPitch(0.5f);
    samples = SampleAt(chime, {0.5, 0.999, 1.0}, 1.5);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_NEAR(samples[0].second, 0.75f, 1e-6);
    EXPECT_TRUE(samples[1].first);
    EXPECT_FALSE(samples[2].first);

    // Values outside the range go to its nearer end, and one that is no number leaves the pitch as
    // it was. The last row therefore depends on the 1.5 set by the row before it.
    const float cases[][2] = {{10, AudioSource::MaxPitch},
                              {0, AudioSource::MinPitch},
                              {-1, AudioSource::MinPitch},
                              {1.5f, 1.5f},
                              {std::nanf(""), 1.5f}};
    for (const auto& [asked, kept] : cases) {
        chime.SetPitch(asked);
        EXPECT_EQ(chime.Pitch(), kept) << asked;
    }
    chime.SetVolume(0.4f);
    chime.SetVolume(std::nanf(""));
    EXPECT_EQ(chime.Volume(), 0.4f) << "a volume that is no number is ignored";
}

/// Writes down what the sources tell it, one line per call.
class RecordingOutput final : public IAudioOutput {
public:
    // The lines go to a vector owned by the test, because the output itself is handed over to
    // AudioOutputs. The vector must live as long as a source can still call this output.
    explicit RecordingOutput(std::vector<std::string>& calls) : calls(calls) {}
    void Play(AudioSourceId, const AudioVoice& v) override {
        // The source's id is left out, as the test has one source. The start is an absolute loop
        // time, and "loop" is written just when set, so its absence in an expected line is checked
        // too.
        calls.push_back("play " + v.Clip + " from " + core::FormatNumber(v.From) + " at " +
                        core::FormatNumber(core::ToSeconds(v.StartsAt)) + " volume " +
                        core::FormatNumber(v.Volume) + (v.Loop ? " loop" : "") + " pitch " +
                        core::FormatNumber(v.Pitch));
    }
    void SetVolume(AudioSourceId, float volume) override {
        calls.push_back("volume " + core::FormatNumber(volume));
    }
    void Stop(AudioSourceId) override { calls.push_back("stop"); }
    void Release(AudioSourceId) override { calls.push_back("release"); }

private:
    std::vector<std::string>& calls;
};

TEST_F(AudioSources, AnInstalledOutputHearsEachChangeAndNoneIsInstalledHeadless) {
    EXPECT_EQ(AudioOutputs::Current(), nullptr);
    std::vector<std::string> calls;
    AudioOutputs::Set(std::make_unique<RecordingOutput>(calls));
    // Plays carry absolute loop times, so the expected lines are built from this start, with the
    // same number formatting as the recorder.
    const double start = core::ToSeconds(loop.Now());
    auto at = [&](double seconds) { return core::FormatNumber(start + seconds); };

    AudioSource& chime = Source("Chime");
    chime.Play();
    chime.SetVolume(0.5f);
    // The same volume again is not passed on: the expected list has a single volume line.
    chime.SetVolume(0.5f);
    loop.RunFor(core::Seconds(0.5));
    // Looping and pitch have no call of their own in the output. A change during a play is told as
    // a new play from the present position, here 0.5.
    chime.SetLoop(true);
    chime.SetPitch(2);
    loop.RunFor(core::Seconds(0.125));
    // At this point, 0.625 s after the start, the play has reached 0.5 + 2 * 0.125 = 0.75; setting
    // the time sends a new play from 0.1 instead.
    chime.SetTime(0.1f);
    chime.Stop();
    // Stop has put the time back, so the delayed play starts from 0 and not from 0.1. Its start is
    // 0.625 + 0.3 = 0.925.
    chime.PlayDelayed(0.3f);
    chime.SetLoop(false);  // before the delayed play begins: it still begins at its time
    loop.RunFor(core::Seconds(0.5));
    // The delayed play began at 0.925 and at pitch 2 would last until 1.425. It is therefore still
    // on at 1.125, and deactivation sends a stop.
    chime.GetGameObject().SetActive(false);
    chime.GetGameObject().SetActive(true);  // plays on awake
    loop.RunFor(core::Seconds(1));          // the play runs to its end: nothing to tell
    // The last play ended at 1.625, yet destroying the source still sends a stop before the
    // release.
    scene::Destroy(chime.GetGameObject());
    loop.RunFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{
                         "stop",  // setting the clip
                         "play Chime from 0 at " + at(0) + " volume 1 pitch 1",
                         "volume 0.5",
                         "play Chime from 0.5 at " + at(0.5) + " volume 0.5 loop pitch 1",
                         "play Chime from 0.5 at " + at(0.5) + " volume 0.5 loop pitch 2",
                         "play Chime from 0.1 at " + at(0.625) + " volume 0.5 loop pitch 2",
                         "stop",
                         "play Chime from 0 at " + at(0.925) + " volume 0.5 loop pitch 2",
                         "play Chime from 0 at " + at(0.925) + " volume 0.5 pitch 2",
                         "stop",
                         "play Chime from 0 at " + at(1.125) + " volume 0.5 pitch 2",
                         "stop",
                         "release",
                     }));
}

}  // namespace
}  // namespace platform::media
