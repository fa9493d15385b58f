#pragma once
// A test schema of a few classes, declared alike in C++ here and in C# in interop/Types.cs: a settings
// record, an album with a derived list of tracks, a derived dictionary keyed by an enum, a plain
// dictionary and list, nested enums, strings and nulls, date-times, primitives, arrays and one object
// held twice. The samples are built the same way on both sides.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/nrbf/schema.h"

namespace platform::nrbf::testing {

inline constexpr const char* AppLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct SysConfig {
    std::int32_t LaunchCount = 0;
    std::int32_t FeatureId = 0;
    bool MessagingEnabled = false;
    std::int32_t MessagingModalFirstShownLaunchCount = 0;
    friend bool operator==(const SysConfig&, const SysConfig&) = default;
};

enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 2, Violet = 7 };
enum class Size : std::int32_t { Small = 0, Large = 1 };

/// A map in insertion order with TryAdd, as a game model might keep one.
template <class K, class V>
class InsertionMap {
public:
    bool TryAdd(const K& key, V value) {
        for (const auto& e : entries)
            if (e.first == key) return false;
        entries.emplace_back(key, std::move(value));
        return true;
    }
    void Clear() { entries.clear(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    std::size_t Count() const { return entries.size(); }
    friend bool operator==(const InsertionMap&, const InsertionMap&) = default;

private:
    std::list<std::pair<const K, V>> entries;
};

struct Tag {
    std::optional<std::string> Label;
    Colour Hue = Colour::Red;
    friend bool operator==(const Tag&, const Tag&) = default;
};

struct Track {
    std::optional<std::string> Title;
    DateTime Added;
    std::int32_t Plays = 0;
    bool Liked = false;
    Size Length = Size::Small;
    std::shared_ptr<Tag> Label;
    /// Not stored; the after-read step sets it.
    bool Loaded = false;
};
bool operator==(const Track& a, const Track& b);

struct TrackList {
    std::vector<std::shared_ptr<Track>> Items;
};

struct ShelfDictionary {
    std::map<Colour, std::shared_ptr<Track>> Entries;
};

struct Album {
    std::optional<std::string> Name;
    std::optional<std::string> Missing;
    std::shared_ptr<TrackList> Tracks;
    std::shared_ptr<ShelfDictionary> ByColour;
    InsertionMap<Colour, std::int32_t> Counts;
    std::vector<Size> Sizes;
    std::optional<std::vector<bool>> Flags;
    std::shared_ptr<Tag> First;
    std::shared_ptr<Tag> Second;
    std::int32_t Year = 0;
    DateTime Released;
    std::optional<std::vector<std::optional<std::string>>> Notes;
    std::vector<std::string> Words;
    double Rating = 0;
    std::int64_t Big = 0;
    std::uint8_t Small = 0;
    char16_t Initial = u'\0';
};
/// Equal values, shared objects compared by what they hold.
bool operator==(const Album& a, const Album& b);

/// Registers every class above.
void RegisterSample(Schema& schema);

/// The samples both sides build: "config", "album" (everything filled, one track in the list and the
/// dictionary, one tag held by `First`, `Second` and a track) and "empty" (empty containers and nulls).
SysConfig SampleConfig();
Album SampleAlbum();
Album EmptyAlbum();

}  // namespace platform::nrbf::testing
