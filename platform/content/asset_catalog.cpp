/*
 * Turns manifest JSON into typed asset records and answers lookups by name over all the manifests
 * held. Manifest::Parse checks each field through small helpers that throw an AssetError saying
 * where the fault lies, so a manifest is returned whole or not at all. AssetCatalog keeps the
 * manifests in the order they were added. Each lookup first picks one manifest through
 * FirstManifestWhere, which weighs the current scene against that order, and then reads the asset
 * from it. A sound's file path is found by the same choice, so it belongs to the label that
 * supplies the sound.
 */
#include "platform/content/asset_catalog.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/content_store.h"
#include "platform/core/run_context.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_world.h"

namespace platform::content {

using nlohmann::json;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Being noreturn, this lets ShapeOr and ColorOr end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw AssetError("Bad asset manifest at " + where + ": " + what);
}

// A value that isn't an object counts as lacking the key, so the caller gets an AssetError with
// the place in it and at() is reached only when it will succeed. The reference points into the
// parsed tree and lasts as long as that does.
const json& Field(const json& obj, const char* key, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) Fail(where, std::string("missing \"") + key + "\"");
    return obj.at(key);
}

double Number(const json& obj, const char* key, const std::string& where, double min) {
    const json& v = Field(obj, key, where);
    if (!v.is_number()) Fail(where + "." + key, "not a number");
    const double d = v.get<double>();
    // Written as a negated >= so that NaN would fail too.
    if (!(d >= min)) Fail(where + "." + key, "out of range");
    return d;
}

int Integer(const json& obj, const char* key, const std::string& where, int min, int max) {
    const json& v = Field(obj, key, where);
    // A number written with a fraction or exponent, even 3.0, is a float to the JSON library and
    // is refused.
    if (!v.is_number_integer()) Fail(where + "." + key, "not an integer");
    const auto i = v.get<std::int64_t>();
    // The range is tested in 64 bits, before narrowing to int. An unsigned value too big for
    // int64_t turns negative in the read above (2^64 - 1 becomes -1) and still fails, because the
    // callers' minimums are 0 or 1.
    if (i < min || i > max) Fail(where + "." + key, "out of range");
    return static_cast<int>(i);
}

std::string Text(const json& obj, const char* key, const std::string& where) {
    const json& v = Field(obj, key, where);
    if (!v.is_string()) Fail(where + "." + key, "not a string");
    return v.get<std::string>();
}

Rgba ColorOr(const json& obj, const char* key, const std::string& where) {
    // No colour means the Rgba default, opaque white.
    if (!obj.contains(key)) return {};
    const json& v = obj.at(key);
    if (!v.is_string()) Fail(where + "." + key, "not a colour");
    try {
        return ParseColor(v.get<std::string>());
    } catch (const AssetError& e) {
        // ParseColor knows only the text, so its error is thrown again with the field's place
        // added.
        Fail(where + "." + key, e.Message());
    }
}

SpriteShape ShapeOr(const json& obj, const std::string& where) {
    if (!obj.contains("shape")) return SpriteShape::Rounded;
    const json& v = obj.at("shape");
    // Comparing JSON with a string is false for any other type, so a shape of 1 falls through to
    // Fail without a type check.
    if (v == "rounded") return SpriteShape::Rounded;
    if (v == "circle") return SpriteShape::Circle;
    Fail(where + ".shape", "not \"rounded\" or \"circle\"");
}

// Checks that there are exactly Height rows of Width digits, so Alpha ends up with Width * Height
// entries. AlphaMask::AlphaAt indexes on the strength of that.
AlphaMask ParseMask(const json& m, const std::string& where) {
    AlphaMask mask;
    mask.Width = Integer(m, "width", where, 1, 4096);
    mask.Height = Integer(m, "height", where, 1, 4096);
    const json& rows = Field(m, "rows", where);
    if (!rows.is_array() || rows.size() != static_cast<std::size_t>(mask.Height))
        Fail(where, "rows do not match height");
    mask.Alpha.reserve(static_cast<std::size_t>(mask.Width) * mask.Height);
    for (const auto& row : rows) {
        if (!row.is_string() || row.get<std::string>().size() != static_cast<std::size_t>(mask.Width))
            Fail(where, "a row does not match width");
        for (char c : row.get<std::string>()) {
            const int d = HexDigit(c);
            if (d < 0) Fail(where, "a row holds a non-hex digit");
            // Multiplying by 17 spreads 0..15 evenly over 0..255: 8 gives 136 and f gives 255.
            mask.Alpha.push_back(static_cast<unsigned char>(d * 17));
        }
    }
    return mask;
}

// Calls f with each entry's name, value and place, such as "sprites.Star", for use in errors. A
// missing section is allowed and yields no calls.
template <class F>
void EachEntry(const json& root, const char* key, F&& f) {
    if (!root.contains(key)) return;
    const json& section = root.at(key);
    if (!section.is_object()) Fail(key, "not an object");
    for (auto it = section.begin(); it != section.end(); ++it)
        f(it.key(), it.value(), std::string(key) + "." + it.key());
}

template <class T>
const T* FindIn(const Manifest* m, std::map<std::string, T, std::less<>> Manifest::*member,
                std::string_view name) {
    // The result of find isn't tested: a non-null m must already be known to hold the name, which
    // the callers ensure through FirstManifestWhere.
    return m ? &(m->*member).find(name)->second : nullptr;
}

template <class T>
const T& Require(const T* found, const char* kind, std::string_view name) {
    if (!found) throw AssetError(std::string("Missing ") + kind + " '" + std::string(name) + "'");
    return *found;
}

}  // namespace

namespace {

// One table serves both directions, so SoundKindName and ParseSoundKind stay inverse. A new kind
// needs a row here, or its name comes out as "effect".
constexpr std::pair<SoundKind, std::string_view> SoundKindNames[] = {{SoundKind::Voice, "voice"},
                                                                     {SoundKind::Sung, "sung"},
                                                                     {SoundKind::Effect, "effect"},
                                                                     {SoundKind::Music, "music"}};

}  // namespace

std::string_view SoundKindName(SoundKind kind) {
    for (const auto& [k, name] : SoundKindNames)
        if (k == kind) return name;
    return "effect";
}

std::optional<SoundKind> ParseSoundKind(std::string_view name) {
    for (const auto& [k, n] : SoundKindNames)
        if (n == name) return k;
    return std::nullopt;
}

SoundKind DefaultSoundKind(std::string_view name) {
    // This test comes first, so a name such as "MusicVO" is music rather than a voice. No name
    // yields Sung; a manifest has to state it.
    if (name.starts_with("Music") || name.ends_with("Ambience")) return SoundKind::Music;
    if (name.ends_with("VO")) return SoundKind::Voice;
    return SoundKind::Effect;
}

std::filesystem::path BuiltinSoundFolder(const std::filesystem::path& store) {
    return store / "Builtin" / SoundsFolder;
}

bool IsSafeFileName(std::string_view name) {
    // The slash test narrows a check on whole paths to a single part: "a/b" fails here whatever
    // IsValidContentPath makes of it.
    return name.find('/') == std::string_view::npos && IsValidContentPath(name);
}

Rgba ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw AssetError("bad colour '" + std::string(text) + "'");
    // Alpha starts at 1, so the short form "#RRGGBB" is opaque.
    float parts[4] = {1, 1, 1, 1};
    // i steps over pairs of digits after the '#'. In "#FF000080" the last round has i = 6, reads
    // '8' and '0', and stores 128 / 255, about 0.502, in parts[3].
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) throw AssetError("bad colour '" + std::string(text) + "'");
        parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Rgba{parts[0], parts[1], parts[2], parts[3]};
}

// Points outside the unit square count as transparent. The min calls matter at the far edges: with
// Width 4, u = 1 gives column 4, which is pulled back to 3. v runs upwards while rows are stored
// from the top, hence 1 - v: in a mask 2 high, v = 0.9 gives row 0 and v = 0.1 gives row 1.
float AlphaMask::AlphaAt(float u, float v) const {
    if (Width <= 0 || Height <= 0 || u < 0 || u > 1 || v < 0 || v > 1) return 0;
    const int x = std::min(Width - 1, static_cast<int>(u * Width));
    const int yFromTop = std::min(Height - 1, static_cast<int>((1 - v) * Height));
    return Alpha[static_cast<std::size_t>(yFromTop) * Width + x] / 255.0f;
}

// Where names repeat, the first in manifest order wins. The pointer leads into Animations, so it
// lasts no longer than this skeleton.
const AnimationAsset* SkeletonAsset::FindAnimation(std::string_view name) const {
    for (const auto& a : Animations)
        if (a.Name == name) return &a;
    return nullptr;
}

Manifest Manifest::Parse(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // parse errors, and numbers beyond a double (out_of_range)
        throw AssetError(std::string("Bad asset manifest: ") + e.what());
    }
    if (!root.is_object()) Fail("top level", "not an object");
    Manifest m;
    // The label is the one required top-level field, since the catalog adds, replaces and removes
    // manifests by it.
    m.Label = Text(root, "label", "top level");
    EachEntry(root, "sprites", [&](const std::string& name, const json& v, const std::string& where) {
        SpriteAsset s;
        s.Name = name;
        s.Width = Integer(v, "width", where, 1, 16384);
        s.Height = Integer(v, "height", where, 1, 16384);
        s.Color = ColorOr(v, "color", where);
        s.Shape = ShapeOr(v, where);
        if (v.contains("alphaMask")) s.Mask = ParseMask(v.at("alphaMask"), where + ".alphaMask");
        m.Sprites.emplace(name, std::move(s));
    });
    EachEntry(root, "sounds", [&](const std::string& name, const json& v, const std::string& where) {
        // The kind is first guessed from the name, then overwritten if the manifest states one. A
        // stated but unknown kind is an error, not a reason to keep the guess.
        SoundAsset sound{name, Number(v, "length", where, 0), DefaultSoundKind(name), {}};
        if (v.contains("kind")) {
            const auto kind = ParseSoundKind(Text(v, "kind", where));
            if (!kind) Fail(where + ".kind", "not voice, sung, effect or music");
            sound.Kind = *kind;
        }
        if (v.contains("text")) sound.Text = Text(v, "text", where);
        m.Sounds.emplace(name, std::move(sound));
    });
    EachEntry(root, "videos", [&](const std::string& name, const json& v, const std::string& where) {
        // The minimum rate of 0.001 keeps a parsed video's Length() from dividing by zero.
        VideoAsset video{name, Integer(v, "frames", where, 0, 10'000'000),
                         Number(v, "frameRate", where, 0.001)};
        m.Videos.emplace(name, video);
    });
    EachEntry(root, "skeletons", [&](const std::string& name, const json& v, const std::string& where) {
        SkeletonAsset s;
        s.Name = name;
        // A skeleton must list its skins, though the array may be empty; slots and animations may
        // be left out.
        const json& skins = Field(v, "skins", where);
        if (!skins.is_array()) Fail(where + ".skins", "not an array");
        for (const auto& skin : skins) {
            if (!skin.is_string()) Fail(where + ".skins", "not a string");
            s.Skins.push_back(skin.get<std::string>());
        }
        if (v.contains("slots")) {
            if (!v.at("slots").is_array()) Fail(where + ".slots", "not an array");
            for (const auto& slot : v.at("slots"))
                s.Slots.push_back(SlotAsset{Text(slot, "name", where + ".slots"),
                                            ColorOr(slot, "color", where + ".slots")});
        }
        if (v.contains("animations")) {
            if (!v.at("animations").is_array()) Fail(where + ".animations", "not an array");
            for (const auto& a : v.at("animations")) {
                AnimationAsset anim;
                // The name is read before the other fields so that their errors can include it, as
                // in "skeletons.Cub.idle.duration".
                anim.Name = Text(a, "name", where + ".animations");
                anim.Duration = Number(a, "duration", where + "." + anim.Name, 0);
                if (a.contains("events")) {
                    if (!a.at("events").is_array()) Fail(where + "." + anim.Name + ".events", "not an array");
                    for (const auto& e : a.at("events"))
                        anim.Events.push_back(
                            AnimationEventAsset{Text(e, "name", where + "." + anim.Name),
                                                Number(e, "time", where + "." + anim.Name, 0)});
                }
                s.Animations.push_back(std::move(anim));
            }
        }
        m.Skeletons.emplace(name, std::move(s));
    });
    return m;
}

// Adds the file's path to any parse error, which otherwise names only a place inside the JSON.
// SoundFolder stays empty, as the manifest doesn't carry it.
Manifest Manifest::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("Cannot read asset manifest " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Parse(buffer.str());
    } catch (const AssetError& e) {
        throw AssetError(file.string() + ": " + e.Message());
    }
}

void AssetCatalog::Add(Manifest manifest) {
    // Removing first keeps labels unique and puts a replaced manifest at the end, where it shadows
    // the rest of its group. The old SoundFolder goes with the old manifest.
    Remove(manifest.Label);
    manifests.push_back(std::move(manifest));
}

void AssetCatalog::Remove(std::string_view label) {
    std::erase_if(manifests, [&](const Manifest& m) { return m.Label == label; });
}

bool AssetCatalog::HasLabel(std::string_view label) const {
    for (const auto& m : manifests)
        if (m.Label == label) return true;
    return false;
}

// Looks one level down only and passes over folders without a manifest. The label comes from the
// file's contents, not from the folder's name. If one manifest is bad the error stops the loop,
// and those already added stay.
void AssetCatalog::LoadFolder(const std::filesystem::path& root) {
    if (!std::filesystem::is_directory(root)) throw AssetError("No asset folder " + root.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "manifest.json"))
            files.push_back(entry.path() / "manifest.json");
    // Directory iteration has no set order. Sorting makes it the same on each run which label
    // shadows which.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) Add(Manifest::Load(f));
}

template <class F>
const Manifest* AssetCatalog::FirstManifestWhere(F has) const {
    auto* context = core::RunContext::TryCurrent();
    const scene::SceneWorld* world = context ? context->Find<scene::SceneWorld>() : nullptr;
    const std::string* own = world ? &world->BuildingOrActiveScene().Label() : nullptr;
    // The test for an empty label stops a scene without a label from claiming a manifest whose
    // label is empty.
    const auto isOwn = [&](const Manifest& m) { return own && !own->empty() && m.Label == *own; };
    // 0: the scene's own label; 1: labels of no downloadable scene; 2: the other scenes' labels.
    const auto group = [&](const Manifest& m) {
        // With no context or no world, every manifest falls in group 1 and the newest one holding
        // the name wins.
        return isOwn(m) ? 0 : world && world->IsSceneLabel(m.Label) ? 2 : 1;
    };
    // One pass per group, newest manifest first. Say Builtin, then CityAll, both hold "Music". In
    // a scene labelled CityAll, pass 0 finds CityAll. In a scene without a label pass 0 finds
    // nothing, and pass 1 skips CityAll as another scene's label and takes Builtin.
    for (int wanted = 0; wanted <= 2; ++wanted)
        for (auto m = manifests.rbegin(); m != manifests.rend(); ++m)
            if (has(*m) && group(*m) == wanted) return &*m;
    return nullptr;
}

// Null when no manifest has the name. The pointer leads into the chosen manifest, so don't keep it
// past that label's removal or replacement, nor assume it suits another scene.
const SpriteAsset* AssetCatalog::FindSprite(std::string_view n) const {
    return FindIn(FirstManifestWhere([&](const Manifest& m) { return m.Sprites.contains(n); }),
                  &Manifest::Sprites, n);
}
const SoundAsset* AssetCatalog::FindSound(std::string_view n) const {
    return FindIn(FirstManifestWhere([&](const Manifest& m) { return m.Sounds.contains(n); }),
                  &Manifest::Sounds, n);
}
const VideoAsset* AssetCatalog::FindVideo(std::string_view n) const {
    return FindIn(FirstManifestWhere([&](const Manifest& m) { return m.Videos.contains(n); }),
                  &Manifest::Videos, n);
}
const SkeletonAsset* AssetCatalog::FindSkeleton(std::string_view n) const {
    return FindIn(FirstManifestWhere([&](const Manifest& m) { return m.Skeletons.contains(n); }),
                  &Manifest::Skeletons, n);
}
const SpriteAsset& AssetCatalog::Sprite(std::string_view n) const {
    return Require(FindSprite(n), "sprite", n);
}
const SoundAsset& AssetCatalog::Sound(std::string_view n) const {
    return Require(FindSound(n), "sound", n);
}
const VideoAsset& AssetCatalog::Video(std::string_view n) const {
    return Require(FindVideo(n), "video", n);
}
const SkeletonAsset& AssetCatalog::Skeleton(std::string_view n) const {
    return Require(FindSkeleton(n), "skeleton", n);
}

// Does nothing for a label that isn't present, so call it after Add.
void AssetCatalog::SetSoundFolder(std::string_view label, std::filesystem::path folder) {
    for (auto& m : manifests)
        if (m.Label == label) m.SoundFolder = folder;
}

// Uses the same choice as FindSound, so length and file come from one label. If that label has no
// sound folder the answer is none, even where a shadowed label has a file for the name.
std::optional<std::filesystem::path> AssetCatalog::SoundFile(std::string_view name) const {
    const Manifest* m =
        FirstManifestWhere([&](const Manifest& candidate) { return candidate.Sounds.contains(name); });
    if (!m || m->SoundFolder.empty() || !IsSafeFileName(name)) return std::nullopt;
    return m->SoundFolder / (std::string(name) + std::string(SoundFileExtension));
}

AssetCatalog& AssetCatalog::Current() {
    return core::RunContext::Current().Get<AssetCatalog>();
}

}  // namespace platform::content
