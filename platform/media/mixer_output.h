#pragma once
// MixerOutput: the audio output of the desktop app, playing the sources through SDL2_mixer. The sources
// keep their timing on the main clock; this only makes them heard.
//
// - Install it once, in window mode, before scenes are built: `platform::media::InstallMixerOutput()`
//   opens the audio device and sets the run's output (audio_output.h). A device that cannot open is
//   logged and the run stays silent; headless runs install nothing.
// - A clip's file is the catalog's (AssetCatalog::SoundFile), loaded once per run at its first play; a
//   clip whose file is missing or unreadable logs one warning and stays silent.
// - Each source plays on a channel of its own, taken at its first play and given back when the source
//   is freed. Volume 0..1 is the channel's 0..128; a loop plays on until stopped (-1 loops); Stop halts
//   the channel.
// - SDL_mixer has no pitch: a pitched play uses the clip resampled to 1/pitch of its length (so it plays
//   faster and higher together, as the source's clock does), made once per clip and pitch (to 1/100).
// - A play from a position plays the clip from there; a loop from a position plays the clip turned round
//   to start there, so every pass runs on from where it was. A delayed play starts in the Animation
//   phase of the first frame at or after its time, from where it should be by then.

#include <memory>
#include <optional>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/media/audio_output.h"

namespace platform::media {

/// What one source's channel is doing, for tests and diagnostics.
struct MixerChannelState {
    int Channel = -1;
    bool Playing = false;
    /// 0..128.
    int Volume = 0;
    /// -1 for a loop, else 0.
    int Loops = 0;
    /// The length of the sound given to the channel, in seconds at the device's rate.
    double Seconds = 0;
};

class MixerOutput final : public IAudioOutput {
public:
    /// The hook's order in the Animation phase (after the video service's).
    static constexpr int HookOrder = 300;

    explicit MixerOutput(core::RunContext& context);
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    /// False when the audio device could not be opened (everything is then silent).
    bool IsOpen() const;
    /// The channel of a source that has played, as it is now.
    std::optional<MixerChannelState> ChannelOf(AudioSourceId source) const;

    void Play(AudioSourceId source, const AudioVoice& voice) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void Stop(AudioSourceId source) override;
    void Release(AudioSourceId source) override;

private:
    struct State;
    void StartDue();

    core::RunContext& context;
    core::Subscription hook;
    std::unique_ptr<State> state;
};

/// Opens the mixer and installs it as the run's audio output (see above); the output stays the run
/// context's. Returns it, open or not.
MixerOutput& InstallMixerOutput();

}  // namespace platform::media
