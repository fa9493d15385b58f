/*
 * Computes or fetches 16-bit mono samples for each sound of a manifest and writes them out as WAV
 * files. WriteSounds goes over the manifest once: effects and music are synthesised and written on
 * the spot, while spoken lines only get a text file and a place in a queue. The queue is then
 * worked off by espeak-ng child processes, and Finish reads each result back, resamples it, fits
 * it to length and writes it. Both routes size their audio with SampleCount and end in WavBytes.
 * Pitches and notes come from a hash of the name, with no clock or random source, so the bytes
 * repeat from run to run.
 */
#include "tools/placeholder_audio/placeholder_audio.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program. Spawn hands it on so that espeak-ng runs with this
// process's own environment.
extern char** environ;

namespace Ostrevan::PlaceholderAudio {

namespace fs = std::filesystem;
using platform::content::SoundAsset;
using platform::content::SoundKind;

namespace {

// The algorithm is spelled out because std::hash may differ between standard libraries, which
// would change pitches and melodies. Bytes are taken as unsigned, so a character above 127 is not
// sign-extended before the xor.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The clamp comes first because a value beyond 16 bits would not survive the cast. Scaling by
// 32767 keeps both ends symmetric: 1.0 gives 32767 and -1.0 gives -32767.
std::int16_t ToSample(double value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// Twelve steps double the frequency: Semitones(220, 12) is 440.
double Semitones(double base, int steps) {
    return base * std::pow(2.0, steps / 12.0);
}

// A file that cannot be opened gives an empty string rather than an exception. Finish relies on
// that: ReadWav refuses anything under 12 bytes, and the error then names the sound.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors of the buffered write, such as a full disk, which
    // the destructor would swallow. A failed open ends here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// The caller makes sure that four bytes exist from `at`. Going through unsigned char stops a byte
// such as 0x80 from being sign-extended over the higher bytes.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Lowest byte first: 22050 is 0x5622, so with 4 bytes it becomes 22 56 00 00.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// One espeak-ng run: the line, where it speaks to, and the process while it runs.
struct Speech {
    // Points into the manifest's Sounds, so the manifest must outlive the queue and stay unchanged
    // meanwhile.
    const SoundAsset* sound;
    fs::path text, wav, out;
    // Zero means that no process is running. Wait must not be called then, as waitpid takes 0 to
    // mean any child of the process group.
    pid_t pid = 0;
};

// The first argument is the program's own name, as argv expects. The line goes in through a file,
// so a text that starts with a dash cannot be taken for an option.
std::vector<std::string> EspeakArguments(const Settings& settings, const Speech& s) {
    std::vector<std::string> args{settings.Espeak, "-v", "en"};
    if (s.sound->Kind == SoundKind::Sung)
        args.insert(args.end(), {"-p", "80", "-s", "115"});
    else
        args.insert(args.end(), {"-p", "50", "-s", "150"});
    args.insert(args.end(), {"-w", s.wav.string(), "-f", s.text.string()});
    return args;
}

void Spawn(const Settings& settings, Speech& s) {
    std::vector<std::string> args = EspeakArguments(settings, s);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change or go away until
    // posix_spawnp has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawnp returns its error number instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&s.pid, settings.Espeak.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // The pid is unspecified after a failed spawn, so it goes back to meaning no process.
        s.pid = 0;
        throw std::runtime_error("cannot run " + settings.Espeak + " for sound '" + s.sound->Name + "': " +
                                 std::strerror(rc) + " (is espeak-ng installed? scripts/setup installs it)");
    }
}

/// Waits for a run; false when it failed.
bool Wait(Speech& s) {
    int status = 0;
    pid_t done;
    // A signal can interrupt waitpid before the child has ended. Without the retry the run would
    // count as failed and the child would stay unreaped.
    do {
        done = waitpid(s.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    s.pid = 0;
    // A child killed by a signal has no exit status, so WIFEXITED has to hold before WEXITSTATUS
    // means anything.
    return done >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Finish(Speech& s) {
    const auto speech = ReadWav(ReadFile(s.wav));
    // The temporary files go before the result is judged, so an unusable WAV does not leave them
    // behind. A failed removal is not worth failing the sound.
    std::error_code ignored;
    fs::remove(s.wav, ignored);
    fs::remove(s.text, ignored);
    if (!speech) throw std::runtime_error("espeak-ng wrote no usable WAV for sound '" + s.sound->Name + "'");
    const auto samples = FitToLength(*speech, SampleCount(s.sound->Length));
    WriteFile(s.out, WavBytes(samples));
}

}  // namespace

std::size_t SampleCount(double seconds) {
    // Written as a negation so that NaN also gives 0; `seconds <= 0` would let it through to
    // llround.
    if (!(seconds > 0)) return 0;
    // For example, 0.1234 s is 2720.97 samples and becomes 2721.
    return static_cast<std::size_t>(std::llround(seconds * SampleRate));
}

std::string SpokenText(const SoundAsset& sound) {
    if (!sound.Text.empty()) return sound.Text;
    // Words start at an upper-case letter after a lower-case one or a digit, and at a digit run.
    std::string words;
    const std::string& n = sound.Name;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const char c = n[i];
        const char prev = i ? n[i - 1] : '\0';
        const bool upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        const bool prevLower = prev >= 'a' && prev <= 'z', prevDigit = prev >= '0' && prev <= '9';
        const bool prevUpper = prev >= 'A' && prev <= 'Z';
        // Looking one letter ahead finds the end of an acronym. In "NYCHostIntro" the H follows an
        // upper-case letter but precedes a lower-case one, so it starts a word, while Y and C do
        // not.
        const bool nextLower = i + 1 < n.size() && n[i + 1] >= 'a' && n[i + 1] <= 'z';
        if (c == '_' || c == '-') {
            words.push_back(' ');
            continue;
        }
        // The test for a space already there matters after a separator: in "intro-2" the dash has
        // become a space, and the digit would otherwise add a second one.
        if (i > 0 && !words.ends_with(' ') &&
            ((upper && (prevLower || prevDigit || (prevUpper && nextLower))) || (digit && !prevDigit)))
            words.push_back(' ');
        words.push_back(c);
    }
    return words;
}

std::vector<std::int16_t> Tone(std::string_view name, std::size_t samples) {
    // Steps 0 to 23 give 220 Hz up to about 831 Hz. Different names can land on the same pitch.
    const double f = Semitones(220.0, static_cast<int>(Hash(name) % 24));
    const double attack = 0.005 * SampleRate;
    std::vector<std::int16_t> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // Up in 5 ms, then down in a straight line to silence at the last sample.
        const double fade =
            samples > 1 ? 1.0 - static_cast<double>(i) / static_cast<double>(samples - 1) : 0.0;
        // The attack spans about 110 samples and starts from zero, so the tone does not begin with
        // a click. A single sample gets fade 0 above, which avoids dividing by zero.
        const double envelope = std::min(static_cast<double>(i) / attack, 1.0) * fade;
        const double wave =
            0.6 * std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(2 * std::numbers::pi * 1.5 * f * t);
        // The two sines add up to at most 0.9, so the peak stays below 0.45 of full scale and
        // ToSample has nothing to clip.
        out[i] = ToSample(0.5 * envelope * wave);
    }
    return out;
}

std::vector<std::int16_t> Music(std::string_view name, std::size_t samples) {
    static constexpr int Scale[] = {0, 2, 4, 7, 9, 12};
    static constexpr double NoteSeconds = 0.25;
    static constexpr int PatternNotes = 16;
    std::uint64_t state = Hash(name);
    const double root = Semitones(196.0, static_cast<int>(state % 7));
    double pattern[PatternNotes];
    for (double& note : pattern) {
        // One step of a linear congruential generator; the unsigned product wraps modulo 2^64 by
        // design. The note is picked from the high bits because the low bits of such a generator
        // repeat after short periods.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        note = Semitones(root, Scale[(state >> 33) % std::size(Scale)]);
    }
    std::vector<std::int16_t> out(samples);
    const double attack = 0.01;  // seconds
    for (std::size_t i = 0; i < samples; ++i) {
        const double at = static_cast<double>(i) / SampleRate;
        const auto note = static_cast<std::size_t>(at / NoteSeconds);
        // The sine runs on the time within the note, so each note starts at phase zero and joins
        // the one before without a jump. By its end the decay is down to exp(-3), about 5 percent.
        const double t = at - static_cast<double>(note) * NoteSeconds;  // into the note
        const double envelope = std::min(t / attack, 1.0) * std::exp(-3.0 * t / NoteSeconds);
        out[i] =
            ToSample(0.35 * envelope * std::sin(2 * std::numbers::pi * pattern[note % PatternNotes] * t));
    }
    return out;
}

std::vector<std::int16_t> FitToLength(std::vector<std::int16_t> audio, std::size_t samples) {
    if (audio.size() > samples) {
        audio.resize(samples);
        // A cut in the middle of a word clicks; fade into it instead.
        const std::size_t fade = std::min<std::size_t>(SampleRate / 100, samples);
        for (std::size_t k = 0; k < fade; ++k) {
            std::int16_t& s = audio[samples - fade + k];
            // The factor falls from 219/220 to exactly 0, so the last sample kept is silent.
            s = static_cast<std::int16_t>(s * static_cast<double>(fade - 1 - k) / static_cast<double>(fade));
        }
    }
    // Pads short audio with zeros; after a cut the size already fits and nothing changes.
    audio.resize(samples, 0);
    return audio;
}

std::string WavBytes(std::span<const std::int16_t> samples) {
    // The size fields of the format are 32 bits wide, so header and samples together must stay
    // below 4 GiB.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    out.reserve(WavHeaderBytes + dataBytes);
    // The RIFF size leaves out its own 8 bytes: 44 - 8 is 36, plus the data. Eight samples give 36
    // + 16 = 52.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);  // fmt chunk size
    PutLe(out, 1, 2);   // PCM
    PutLe(out, 1, 2);   // mono
    PutLe(out, SampleRate, 4);
    PutLe(out, SampleRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);               // bytes per frame
    PutLe(out, 16, 2);              // bits per sample
    out += "data";
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::optional<std::vector<std::int16_t>> ReadWav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::string_view data;
    bool haveData = false;
    // The condition keeps a whole chunk header in range, so the subtraction for the remaining
    // bytes below cannot wrap.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        // espeak-ng writing to a pipe leaves the sizes at their maximum: the data runs to the end.
        const std::size_t size = std::min<std::size_t>(Le32(b, at + 4), b.size() - at - 8);
        // At least 16 bytes are needed because the fields read here reach up to byte 23 from the
        // chunk's start.
        if (id == "fmt " && size >= 16) {
            format = Le16(b, at + 8);
            channels = Le16(b, at + 10);
            rate = static_cast<int>(Le32(b, at + 12));
            bits = Le16(b, at + 22);
        } else if (id == "data") {
            data = b.substr(at + 8, size);
            haveData = true;
        }
        // Chunks are padded to an even length, and the padding byte is not part of the size.
        // Stepping past the end just stops the loop.
        at += 8 + size + (size & 1);
    }
    // Rejecting zero channels and low rates also protects the divisions below. A rate too big for
    // int turns negative and fails the same test.
    if (!haveData || format != 1 || bits != 16 || channels < 1 || rate < 1000 || rate > 384000)
        return std::nullopt;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    // The division drops an incomplete last frame.
    const std::size_t frames = data.size() / frameBytes;
    std::vector<std::int16_t> in(frames);
    for (std::size_t i = 0; i < frames; ++i) in[i] = static_cast<std::int16_t>(Le16(data, i * frameBytes));
    if (rate == SampleRate) return in;
    // The length scales with the rate: 4 frames at 44100 Hz become 2 samples.
    const std::size_t count = frames * SampleRate / static_cast<std::size_t>(rate);
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double pos = static_cast<double>(i) * rate / SampleRate;
        const auto k = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(k);
        // The last frame stands in for its missing neighbour at the end. Without frames `count` is
        // 0, so `frames - 1` is not evaluated.
        const double a = in[std::min(k, frames - 1)], c = in[std::min(k + 1, frames - 1)];
        // Linear interpolation: at 11025 Hz, output sample 1 sits at position 0.5 and is the mean
        // of the first two frames.
        out[i] = static_cast<std::int16_t>(std::lround(a + (c - a) * frac));
    }
    return out;
}

void WriteSounds(const platform::content::Manifest& manifest, const fs::path& folder,
                 const Settings& settings) {
    fs::create_directories(folder);
    std::vector<Speech> speeches;
    for (const auto& [name, sound] : manifest.Sounds) {
        // Checked before the name becomes part of a path, since a name like "../Up" would lead out
        // of the folder.
        if (!platform::content::IsSafeFileName(name))
            throw std::runtime_error("sound '" + name + "' of label " + manifest.Label +
                                     " is not a safe file name");
        const fs::path out = folder / (name + std::string(platform::content::SoundFileExtension));
        const std::size_t samples = SampleCount(sound.Length);
        switch (sound.Kind) {
            case SoundKind::Effect:
                WriteFile(out, WavBytes(Tone(name, samples)));
                break;
            case SoundKind::Music:
                WriteFile(out, WavBytes(Music(name, samples)));
                break;
            case SoundKind::Voice:
            case SoundKind::Sung:
                speeches.push_back(
                    {&sound, folder / ("." + name + ".txt"), folder / ("." + name + ".speech.wav"), out});
                // The text has to be on disk before Spawn, because espeak-ng reads it from there.
                WriteFile(speeches.back().text, SpokenText(sound) + "\n");
                break;
        }
    }
    // Up to `Parallel` espeak-ng runs at once; every started run is waited for, even after a failure.
    const std::size_t parallel = static_cast<std::size_t>(std::max(settings.Parallel, 1));
    std::string failure;
    // The runs from `waited` up to `next` are the ones in progress. They are waited for oldest
    // first: with three at once, the fourth starts when the first is done, even if the second
    // ended earlier.
    std::size_t next = 0, waited = 0;
    while (waited < speeches.size()) {
        while (failure.empty() && next < speeches.size() && next - waited < parallel) {
            try {
                Spawn(settings, speeches[next]);
            } catch (const std::exception& e) {
                // `next` stays where it is, so the run that did not start is not waited for.
                failure = e.what();
                break;
            }
            ++next;
        }
        // Reached after a failure once the started runs are collected; the rest of the queue is
        // given up.
        if (waited == next) break;
        Speech& s = speeches[waited++];
        // Wait stands first in the condition so that the child is collected even when an earlier
        // failure is already recorded. The first failure is the one reported.
        if (!Wait(s) && failure.empty()) failure = "espeak-ng failed for sound '" + s.sound->Name + "'";
        if (failure.empty()) {
            try {
                Finish(s);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    }
    // Covers the lines that were not started or not finished. Removing a file that is already gone
    // is no error.
    std::error_code ignored;
    for (const Speech& s : speeches) {
        fs::remove(s.text, ignored);
        fs::remove(s.wav, ignored);
    }
    if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace Ostrevan::PlaceholderAudio
