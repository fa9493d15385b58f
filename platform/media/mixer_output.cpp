/*
 * Makes the plays of audio sources heard through SDL_mixer. Play gives a source its own channel,
 * silences it, and then either parks the voice until its time or starts a chunk over cached
 * samples. StartDue runs in the Animation phase and sends parked voices that are due through Play
 * again. The chunks point into the sound cache in State, so cached samples must outlive their
 * playback. When the device did not open, Play returns before it makes a channel, and the calls
 * that look a source up then find none and do nothing.
 */
#include "platform/media/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/asset_catalog.h"

namespace platform::media {

namespace {

constexpr int RequestedRate = 44100;
// This is also the key of pitch 1: the entry (clip, 100) holds the clip as loaded, and the other
// pitches are made from it.
constexpr int PitchSteps = 100;  // pitches are told apart to the hundredth

/// A clip as the device plays it: its samples and a chunk over them that SDL_mixer does not own.
struct Sound {
    std::vector<std::uint8_t> bytes;
    Mix_Chunk chunk{};

    // The chunk points into `bytes`, so the buffer must not be resized afterwards, and a copied
    // Sound would still point at the first one's samples. The pointer is taken after the move,
    // from the member, as `data` has given its buffer away.
    explicit Sound(std::vector<std::uint8_t> data) : bytes(std::move(data)) {
        chunk.allocated = 0;
        chunk.abuf = bytes.data();
        chunk.alen = static_cast<Uint32>(bytes.size());
        chunk.volume = MIX_MAX_VOLUME;
    }
};

// The mixer keeps the address of `view` while the channel plays, so a Channel must not be moved
// then. As a value in a std::map it keeps its address when other sources come and go.
struct Channel {
    int number = -1;
    int loops = 0;
    int volume = MIX_MAX_VOLUME;
    /// What the channel plays: a view into a cached sound, or over `turned`, a copy this channel owns.
    Mix_Chunk view{};
    std::vector<std::uint8_t> turned;
    /// A play waiting for its time.
    std::optional<AudioVoice> pending;
};

int PitchKey(float pitch) {
    return std::max(1, static_cast<int>(std::lround(pitch * PitchSteps)));
}

// The range is held to 0..1 before scaling, since Mix_Volume takes a negative value as a question
// and changes nothing. For example 0.333 * 128 = 42.6 becomes 43.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

struct MixerOutput::State {
    bool open = false;
    int frequency = 0;
    int channels = 0;
    // Entries are made in Play and erased in Release, so a source that has not played has none.
    std::map<AudioSourceId, Channel> sources;
    std::vector<int> freeChannels;
    // How many channels the mixer was asked for: their numbers run from 0 to one less than this.
    // It does not shrink; released numbers wait in `freeChannels`.
    int allocated = 0;
    /// By (clip, pitch in hundredths); a clip without a usable file maps to null, so it warns once.
    std::map<std::pair<std::string, int>, std::unique_ptr<Sound>> sounds;

    // A frame is one 16-bit sample for each output channel of the device, 4 bytes in stereo.
    // `channels` here is that count, not the number of mixer channels.
    std::size_t FrameBytes() const { return static_cast<std::size_t>(channels) * 2; }
};

MixerOutput::MixerOutput(core::RunContext& context) : context(context), state(std::make_unique<State>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        context.Log().Warning(std::string("Audio: no audio device, the run is silent: ") + SDL_GetError());
        return;
    }
    // Samples are resampled for pitch as 16-bit integers, so the device must take those.
    if (Mix_OpenAudioDevice(RequestedRate, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        context.Log().Warning(std::string("Audio: the mixer did not open, the run is silent: ") +
                              Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    // The rate and channel count may differ from those asked for, so all later sums use these.
    Mix_QuerySpec(&state->frequency, &format, &state->channels);
    // SDL_mixer opens with some channels already made. Dropping them lets `allocated` start at 0
    // and match the mixer's count.
    Mix_AllocateChannels(0);
    state->open = true;
    hook = context.Loop().AddHook(core::Phase::Animation, HookOrder, [this] { StartDue(); });
}

// Playback is halted and the device closed while `state` still holds the samples, since members
// are destroyed after this body. If the mixer did not open, the constructor has already undone
// what it started.
MixerOutput::~MixerOutput() {
    if (!state->open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerOutput::IsOpen() const {
    return state->open;
}

std::optional<MixerChannelState> MixerOutput::ChannelOf(AudioSourceId source) const {
    auto it = state->sources.find(source);
    if (it == state->sources.end()) return std::nullopt;
    const Channel& c = it->second;
    // At 44100 Hz in stereo a second is 176400 bytes, so a chunk of 88200 bytes is 0.5 s. The view
    // has no samples while a play waits or its clip is silent, and the length is then 0.
    const double bytesPerSecond =
        static_cast<double>(state->frequency) * static_cast<double>(state->FrameBytes());
    return MixerChannelState{c.number, Mix_Playing(c.number) != 0, Mix_Volume(c.number, -1), c.loops,
                             c.view.abuf ? c.view.alen / bytesPerSecond : 0};
}

namespace {

std::unique_ptr<Sound> LoadClip(core::RunContext& context, const std::string& name) {
    const auto file = context.Get<content::AssetCatalog>().SoundFile(name);
    if (!file) {
        context.Log().Warning("Audio: sound '" + name + "' has no file; it stays silent");
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error)) {
        context.Log().Warning("Audio: sound '" + name + "' has no file at " + file->string() +
                              "; it stays silent");
        return nullptr;
    }
    // Loading converts the file to the open device's rate, channels and sample format, so the
    // mixer must be open by now, and the bytes can be read as 16-bit frames from here on.
    Mix_Chunk* loaded = Mix_LoadWAV(file->string().c_str());
    if (!loaded) {
        context.Log().Warning("Audio: sound '" + name + "' could not be read from " + file->string() + " (" +
                              Mix_GetError() + "); it stays silent");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(loaded->abuf, loaded->abuf + loaded->alen);
    Mix_FreeChunk(loaded);
    return std::make_unique<Sound>(std::move(bytes));
}

/// The samples played `pitch` times as fast: 1/pitch as many frames, each read between its neighbours.
std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& in, int channels, double pitch) {
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    const std::size_t frames = in.size() / frameBytes;
    // At pitch 2, 44100 frames become 22050. An empty input gives no output frames, so the
    // sampling below, which needs a last frame, is not reached.
    const auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / pitch));
    std::vector<std::uint8_t> out(outFrames * frameBytes);
    const auto sample = [&](std::size_t frame, int c) {
        std::int16_t s;
        // The frame after the last is read as the last one again, because the neighbour `k + 1`
        // can lie past the end. Copying by memcpy avoids reading the byte buffer through a 16-bit
        // pointer.
        std::memcpy(&s, &in[std::min(frame, frames - 1) * frameBytes + static_cast<std::size_t>(c) * 2], 2);
        return static_cast<double>(s);
    };
    for (std::size_t i = 0; i < outFrames; ++i) {
        // At pitch 1.25, output frame 3 lies at 3.75: between samples 100 and 200 of frames 3 and
        // 4 it becomes 100 + 100 * 0.75 = 175. The result stays between its neighbours, so it fits
        // 16 bits.
        const double pos = static_cast<double>(i) * pitch;
        const auto k = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(k);
        for (int c = 0; c < channels; ++c) {
            const double a = sample(k, c), b = sample(k + 1, c);
            const auto s = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
            std::memcpy(&out[i * frameBytes + static_cast<std::size_t>(c) * 2], &s, 2);
        }
    }
    return out;
}

}  // namespace

void MixerOutput::Play(AudioSourceId source, const AudioVoice& voice) {
    if (!state->open) return;
    // A source keeps the channel it has; a new one takes a released number before the mixer is
    // asked for one more.
    Channel& channel = [&]() -> Channel& {
        if (auto it = state->sources.find(source); it != state->sources.end()) return it->second;
        Channel fresh;
        if (!state->freeChannels.empty()) {
            fresh.number = state->freeChannels.back();
            state->freeChannels.pop_back();
        } else {
            fresh.number = state->allocated++;
            Mix_AllocateChannels(state->allocated);
        }
        return state->sources.emplace(source, std::move(fresh)).first->second;
    }();
    Mix_HaltChannel(channel.number);  // synchronous: the old sound is no longer read once it returns
    channel.pending.reset();
    channel.turned.clear();
    channel.view = Mix_Chunk{};
    channel.volume = MixerVolume(voice.Volume);
    channel.loops = voice.Loop ? -1 : 0;
    Mix_Volume(channel.number, channel.volume);

    const core::Duration now = context.Loop().Now();
    // The channel is already silent and has its volume; just the voice is kept. When StartDue
    // passes it back, its time has come, so it is not parked a second time.
    if (voice.StartsAt > now) {
        channel.pending = voice;
        return;
    }
    const int key = PitchKey(voice.Pitch);
    // The clip at pitch 1 is looked up first, whatever the pitch, because the pitched samples are
    // made from it. A null entry ends the play here with the channel kept but silent.
    auto base = state->sounds.find({voice.Clip, PitchSteps});
    if (base == state->sounds.end())
        base = state->sounds.emplace(std::pair{voice.Clip, PitchSteps}, LoadClip(context, voice.Clip)).first;
    if (!base->second) return;
    // The samples are made with the rounded key and not with the exact pitch, so voices that share
    // a key can share one entry. At pitch 1 this finds the entry from above.
    auto pitched = state->sounds.find({voice.Clip, key});
    if (pitched == state->sounds.end())
        pitched = state->sounds
                      .emplace(std::pair{voice.Clip, key},
                               std::make_unique<Sound>(Resample(base->second->bytes, state->channels,
                                                                static_cast<double>(key) / PitchSteps)))
                      .first;
    const Sound& sound = *pitched->second;
    const std::size_t frameBytes = state->FrameBytes();
    const std::size_t frames = sound.bytes.size() / frameBytes;
    // Without a frame there is nothing to play, and the remainder taken for a loop below would
    // divide by zero.
    if (frames == 0) return;

    // Where the play is by now (a late start catches up), in frames of the pitched sound.
    const double inClip = voice.From + voice.Pitch * core::ToSeconds(now - voice.StartsAt);
    // The place in the clip is divided by the pitch to get the place in the shorter sound. From
    // 0.5 at pitch 2 and 0.25 s late is 1.0 s into the clip; at 44100 Hz that is frame 22050 of
    // the pitched sound.
    auto at = static_cast<std::size_t>(
        std::max(0.0, std::round(inClip * state->frequency * PitchSteps / static_cast<double>(key))));
    if (voice.Loop)
        at %= frames;
    else if (at >= frames)
        return;  // already over
    channel.view.allocated = 0;
    channel.view.volume = MIX_MAX_VOLUME;
    // A loop from the start, or the rest of a single pass, is one unbroken stretch of the cached
    // samples and needs no copy. The cast is there because Mix_Chunk has no const pointer; the
    // mixer just reads.
    if (at == 0 || !voice.Loop) {
        channel.view.abuf = const_cast<Uint8*>(sound.bytes.data()) + at * frameBytes;
        channel.view.alen = static_cast<Uint32>((frames - at) * frameBytes);
    } else {
        // Turned round to start where the loop is, so each pass runs on from there.
        channel.turned.reserve(sound.bytes.size());
        // Frames ABCD entered at the third become CDAB.
        channel.turned.assign(sound.bytes.begin() + static_cast<std::ptrdiff_t>(at * frameBytes),
                              sound.bytes.end());
        channel.turned.insert(channel.turned.end(), sound.bytes.begin(),
                              sound.bytes.begin() + static_cast<std::ptrdiff_t>(at * frameBytes));
        // Taken after both pieces are in, as the buffer does not change again until the channel
        // has been halted.
        channel.view.abuf = channel.turned.data();
        channel.view.alen = static_cast<Uint32>(channel.turned.size());
    }
    if (Mix_PlayChannel(channel.number, &channel.view, channel.loops) < 0)
        context.Log().Warning("Audio: sound '" + voice.Clip + "' did not play: " + Mix_GetError());
}

void MixerOutput::StartDue() {
    const core::Duration now = context.Loop().Now();
    // The voices are copied out first. Play resets the channel's `pending` before it has finished
    // reading its voice, so a reference into the channel would be to a voice that is gone.
    std::vector<std::pair<AudioSourceId, AudioVoice>> due;
    for (const auto& [source, channel] : state->sources)
        if (channel.pending && channel.pending->StartsAt <= now) due.emplace_back(source, *channel.pending);
    for (const auto& [source, voice] : due) Play(source, voice);
}

void MixerOutput::SetVolume(AudioSourceId source, float volume) {
    auto it = state->sources.find(source);
    if (it == state->sources.end()) return;
    Channel& channel = it->second;
    channel.volume = MixerVolume(volume);
    // A waiting voice carries its own volume, and Play will set the channel from it; without this
    // the change would be lost when the play begins.
    if (channel.pending) channel.pending->Volume = volume;
    Mix_Volume(channel.number, channel.volume);
}

void MixerOutput::Stop(AudioSourceId source) {
    auto it = state->sources.find(source);
    if (it == state->sources.end()) return;
    Mix_HaltChannel(it->second.number);
    // Without this a stopped play that was still waiting would begin in a later frame. The channel
    // stays with the source.
    it->second.pending.reset();
}

void MixerOutput::Release(AudioSourceId source) {
    auto it = state->sources.find(source);
    if (it == state->sources.end()) return;
    // Halting comes before the erase, which frees the chunk and the turned samples that the mixer
    // may be reading.
    Mix_HaltChannel(it->second.number);
    state->freeChannels.push_back(it->second.number);
    state->sources.erase(it);
}

MixerOutput& InstallMixerOutput() {
    auto output = std::make_unique<MixerOutput>(core::RunContext::Current());
    // The reference is taken before the pointer is handed over; the object itself does not move,
    // so it stays valid while the output is installed.
    MixerOutput& installed = *output;
    AudioOutputs::Set(std::move(output));
    return installed;
}

}  // namespace platform::media
