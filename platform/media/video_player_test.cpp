// The video player on the main clock: prepare after the delay the test sets, in the callback phase;
// frames at the clip's rate; the end of the clip; pause, stop and seek; failures with a message; sources
// by address; the output texture stand-in.

#include "platform/media/video_player.h"

#include "platform/content/asset_catalog.h"
#include "platform/media/video_service.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::media {
namespace {

using scene::GameObject;
using scene::testing::Lines;

/// Records each notification with the phase and time it came in.
struct Screen {
    core::MainLoop* loop;
    Lines lines;
    std::vector<core::Duration> times;
    // The phase is read as the notification arrives, so the expected lines check where an event
    // was raised as well as its order and text.
    void Note(const std::string& what) {
        const auto phase = loop->CurrentPhase();
        const char* where = phase == core::Phase::Callbacks   ? " (callbacks)"
                            : phase == core::Phase::Animation ? " (animation)"
                                                              : " (elsewhere)";
        lines.push_back(what + where);
        times.push_back(loop->Now());
    }
    void OnPrepared(VideoPlayer& p) { Note("prepared " + std::to_string(p.FrameCount())); }
    void OnError(VideoPlayer&, const std::string& message) { Note("error " + message); }
    // Frame is asked for inside the handler: a clip that stopped gives its last frame, a looping
    // one the frame it has wrapped to.
    void OnEnd(VideoPlayer& p) { Note("end at frame " + std::to_string(p.Frame())); }
};

class VideoPlayers : public scene::testing::SceneTest {
protected:
    Screen screen{&loop, {}, {}};
    VideoService& service = VideoService::Current();

    void SetUp() override {
        // 300 frames at 30 a second make Intro 10 s long, which the times and frames in the tests
        // rest on.
        content::AssetCatalog::Current().Add(content::Manifest::Parse(
            R"({"label": "Builtin", "videos": {"Intro": {"frames": 300, "frameRate": 30}}})"));
    }
    // The handlers of each player made here write to the same screen, so a test with two players
    // finds both in one list.
    VideoPlayer& Player() {
        auto& player = GameObject::Create("Video/Player").AddComponent<VideoPlayer>();
        player.Prepared().Add(&screen, &Screen::OnPrepared);
        player.ErrorReceived().Add(&screen, &Screen::OnError);
        player.EndReached().Add(&screen, &Screen::OnEnd);
        return player;
    }
};

TEST_F(VideoPlayers, PreparesAfterTheSetDelayThenReportsFramesAtTheClipsRateAndItsEnd) {
    // Preparing ends at 300 ms and the clip lasts 10 s, so the end is due at 10300 ms, within the
    // 11 s run below.
    service.PrepareDelay = core::Milliseconds(300);
    VideoPlayer& player = Player();
    player.SetClip(VideoClip::Load("Intro"));
    player.Play();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Frame(), -1);
    EXPECT_EQ(player.FrameCount(), 0u);

    std::vector<std::int64_t> frames;
    auto sample = [&] { frames.push_back(player.Frame()); };
    // One millisecond before preparing ends, so Frame still gives -1.
    loop.After(core::Milliseconds(299), sample);
    loop.After(core::Milliseconds(1300), sample);  // 1 s of playing: frame 30
    loop.After(core::Milliseconds(1333), sample);  // 30.99 frames
    // 1.034 s of playing is 31.02 frames, the first of these samples past frame 31.
    loop.After(core::Milliseconds(1334), sample);
    loop.RunFor(core::Seconds(11));
    EXPECT_EQ(frames, (std::vector<std::int64_t>{-1, 30, 30, 31}));
    ASSERT_EQ(screen.lines, (Lines{"prepared 300 (callbacks)", "end at frame 299 (animation)"}));
    EXPECT_EQ(screen.times[0], core::Milliseconds(300));
    // The end is noticed by a hook that runs in the Animation phase of a frame, so its time is
    // given as a range: not before 10300 ms and less than one frame after it.
    EXPECT_GE(screen.times[1], core::Milliseconds(10300));
    EXPECT_LT(screen.times[1] - loop.FrameLength(), core::Milliseconds(10300))
        << "in the first frame at or after";
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Frame(), 299);
    EXPECT_EQ(player.Texture()->Source, "Intro");
    EXPECT_EQ(player.Texture()->Frame, 299);

    // Played again after its end, it starts over without preparing again.
    player.Play();
    // Half a second at 30 frames a second is frame 15. The count of lines stays 2, which shows
    // that no second prepare took place.
    loop.RunFor(core::Seconds(0.5));
    EXPECT_EQ(player.Frame(), 15);
    EXPECT_EQ(screen.lines.size(), 2u);
}

TEST_F(VideoPlayers, PauseKeepsThePlaceStopRewindsAndNeedsAnotherPrepare) {
    // Even without a delay the result comes through the loop, so Prepare returns with the player
    // unprepared and the next frame completes it.
    service.PrepareDelay = core::Duration(0);
    VideoPlayer& player = Player();
    player.SetClip(VideoClip::Load("Intro"));
    player.Prepare();
    EXPECT_FALSE(player.IsPrepared()) << "never inside the call";
    loop.RunFrame();
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying()) << "prepared, not asked to play";
    player.Play();
    loop.RunFor(core::Seconds(2));
    // Two seconds of playing reach frame 60, and the five seconds that pass while paused must add
    // nothing.
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    loop.RunFor(core::Seconds(5));
    EXPECT_EQ(player.Frame(), 60);
    player.Play();
    // Playing resumes from the stored 2 s, so one more second gives 3 s, or frame 90.
    loop.RunFor(core::Seconds(1));
    EXPECT_EQ(player.Frame(), 90);
    // The seek happens while playing and must move the start of the count as well; otherwise the
    // check half a second later would find frame 105 instead of 15.
    player.SetFrame(0);
    EXPECT_EQ(player.Frame(), 0);
    loop.RunFor(core::Seconds(0.5));
    EXPECT_EQ(player.Frame(), 15);

    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_EQ(player.Frame(), -1);
    EXPECT_EQ(player.Texture()->Frame, -1);
    player.Play();
    // Stop dropped the prepared clip, so this Play prepares again. One frame is enough without a
    // delay, and it leaves the second "prepared" line.
    loop.RunFrame();
    EXPECT_EQ(screen.lines, (Lines{"prepared 300 (callbacks)", "prepared 300 (callbacks)"}));
    EXPECT_TRUE(player.IsPlaying());

    // Direct audio volume per output track.
    EXPECT_EQ(player.GetDirectAudioVolume(0), 1.0f);
    // A volume between 0 and 1 is stored unchanged, so exact comparison works. Track 1 has no
    // entry yet and answers with the default.
    player.SetDirectAudioVolume(0, 0.4f);
    EXPECT_EQ(player.GetDirectAudioVolume(0), 0.4f);
    EXPECT_EQ(player.GetDirectAudioVolume(1), 1.0f);
}

TEST_F(VideoPlayers, AFailedPrepareReportsItsMessageAndNothingPlays) {
    // Failures are looked up by the source's name, which for a clip is the clip's name. The delay
    // is left at the service's default, well within the one second run.
    service.FailPrepare("Intro", "The decoder gave up");
    VideoPlayer& player = Player();
    player.SetClip(VideoClip::Load("Intro"));
    player.Play();
    loop.RunFor(core::Seconds(1));
    EXPECT_EQ(screen.lines, (Lines{"error The decoder gave up (callbacks)"}));
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());

    // Sources by address: a known address plays its video, an unknown one fails.
    service.RegisterAddress("https://videos.example/tree.mp4", VideoClip("Trees", 60, 30));
    // Setting an address clears the clip, so the failure registered for Intro no longer applies to
    // this player.
    player.SetUrl("https://videos.example/tree.mp4");
    player.Play();
    loop.RunFor(core::Seconds(1));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Texture()->Source, "https://videos.example/tree.mp4");
    player.SetUrl("https://videos.example/missing.mp4");
    EXPECT_FALSE(player.IsPlaying()) << "a new source stops the player";
    player.Play();
    loop.RunFor(core::Seconds(1));
    EXPECT_EQ(screen.lines.back(),
              "error Cannot open the video at 'https://videos.example/missing.mp4' (callbacks)");

    // No source: nothing ever prepares.
    VideoPlayer& empty = Player();
    // Play returns at once without a source, so there is no error to report either.
    empty.Play();
    loop.RunFor(core::Seconds(1));
    EXPECT_FALSE(empty.IsPrepared());
}

TEST_F(VideoPlayers, ALoopingVideoReportsEachWrapAndADisabledOneStops) {
    service.PrepareDelay = core::Duration(0);
    VideoPlayer& player = Player();
    player.IsLooping = true;
    // 30 frames at 30 a second give a clip of exactly 1 s, so wraps fall on whole seconds of
    // playing.
    player.SetClip(VideoClip("Waves", 30, 30));
    player.Play();
    loop.RunFrame();  // prepared and started in this frame's callback phase
    // Playing for 2.5 s passes the end at 1 s and at 2 s, hence two "end" lines, and stops half
    // way through the third pass, at frame 15. The handler sees frame 0 because the position has
    // already wrapped.
    loop.RunFor(core::Seconds(2.5));
    EXPECT_EQ(screen.lines,
              (Lines{"prepared 30 (callbacks)", "end at frame 0 (animation)", "end at frame 0 (animation)"}));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Frame(), 15);
    // Disabling the component reaches OnDisable, whose Stop also drops the prepared state.
    player.SetEnabled(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPrepared());
}

}  // namespace
}  // namespace platform::media
