// placeholder-audio MANIFEST FOLDER: writes a placeholder WAV for every sound of an asset manifest into
// FOLDER (see placeholder_audio.h). scripts/build-content-store runs it for every label.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/placeholder_audio/placeholder_audio.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: placeholder-audio MANIFEST FOLDER\n");
        return 2;
    }
    try {
        const auto manifest = platform::content::Manifest::Load(argv[1]);
        Ostrevan::PlaceholderAudio::WriteSounds(manifest, argv[2]);
        std::printf("%s: %zu sounds\n", manifest.Label.c_str(), manifest.Sounds.size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "placeholder-audio: %s\n", e.what());
        return 1;
    }
}
