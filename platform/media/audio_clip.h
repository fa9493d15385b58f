#pragma once
// AudioClip: a sound of the asset manifest, by name, with its length in seconds. Load reads the current
// run's asset catalog; a missing sound throws content::AssetError ("Missing sound 'Logo'"), so a scene
// that names one fails when it is built.

#include <string>
#include <string_view>

namespace platform::media {

class AudioClip {
public:
    AudioClip(std::string name, double lengthSeconds);
    static AudioClip Load(std::string_view name);

    const std::string& Name() const { return name; }
    /// Seconds.
    float Length() const { return static_cast<float>(length); }
    double LengthSeconds() const { return length; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.name == b.name && a.length == b.length;
    }

private:
    std::string name;
    double length;
};

}  // namespace platform::media
