/*
 * Supplies comparison, registration and sample values for the test schema. RegisterSample ties
 * stored class and member names to the C++ fields, the builders fill objects that can be written
 * through that schema, and the equality operators tell whether what comes back holds the same
 * values. SampleAlbum sets up sharing between objects, but equality does not look at it, so a test
 * of identity needs a check of its own.
 */
#include "platform/nrbf/testing/sample_schema.h"

#include <bit>

namespace platform::nrbf::testing {
namespace {

// Null matches null alone; two held objects match by value, whether or not they are the same
// object.
template <class T>
bool SameHeld(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

// A tick is 100 nanoseconds.
constexpr std::int64_t TicksPerSecond = 10'000'000;
// 2021-06-15 12:30:45.1234567 and 1999-12-31 23:59:59 as .NET ticks.
constexpr std::int64_t June2021 = 637593570451234567;
constexpr std::int64_t Eve1999 = 630822815990000000;

}  // namespace

// `Loaded` is left out because the after-read step sets it: a freshly built track has false and
// its decoded copy true, yet the two must count as equal.
bool operator==(const Track& a, const Track& b) {
    return a.Title == b.Title && a.Added == b.Added && a.Plays == b.Plays && a.Liked == b.Liked &&
           a.Length == b.Length && SameHeld(a.Label, b.Label);
}

bool operator==(const Album& a, const Album& b) {
    auto sameTracks = [](const std::shared_ptr<TrackList>& x, const std::shared_ptr<TrackList>& y) {
        if (!x || !y) return !x && !y;
        if (x->Items.size() != y->Items.size()) return false;
        for (std::size_t i = 0; i < x->Items.size(); ++i)
            if (!SameHeld(x->Items[i], y->Items[i])) return false;
        return true;
    };
    auto sameShelf = [](const std::shared_ptr<ShelfDictionary>& x,
                        const std::shared_ptr<ShelfDictionary>& y) {
        if (!x || !y) return !x && !y;
        // With equal sizes and unique keys, finding each key of x in y is enough; no second pass
        // from y is needed.
        if (x->Entries.size() != y->Entries.size()) return false;
        for (const auto& [k, v] : x->Entries) {
            const auto it = y->Entries.find(k);
            if (it == y->Entries.end() || !SameHeld(v, it->second)) return false;
        }
        return true;
    };
    // Rating is compared by bits, so a NaN equals an identical NaN and 0.0 differs from -0.0, the
    // reverse of `==` on doubles.
    return a.Name == b.Name && a.Missing == b.Missing && sameTracks(a.Tracks, b.Tracks) &&
           sameShelf(a.ByColour, b.ByColour) && a.Counts == b.Counts && a.Sizes == b.Sizes &&
           a.Flags == b.Flags && SameHeld(a.First, b.First) && SameHeld(a.Second, b.Second) &&
           a.Year == b.Year && a.Released == b.Released && a.Notes == b.Notes && a.Words == b.Words &&
           std::bit_cast<std::uint64_t>(a.Rating) == std::bit_cast<std::uint64_t>(b.Rating) &&
           a.Big == b.Big && a.Small == b.Small && a.Initial == b.Initial;
}

void RegisterSample(Schema& schema) {
    // C# keeps an auto-property in a field named `<Name>k__BackingField`, and that is the name the
    // stream carries.
    schema.Class<SysConfig>("Ostrevan.SysConfig", AppLibrary)
        .Member("<LaunchCount>k__BackingField", &SysConfig::LaunchCount)
        .Member("<FeatureId>k__BackingField", &SysConfig::FeatureId)
        .Member("<MessagingEnabled>k__BackingField", &SysConfig::MessagingEnabled)
        .Member("<MessagingModalFirstShownLaunchCount>k__BackingField",
                &SysConfig::MessagingModalFirstShownLaunchCount);

    schema.Enum<Colour>("Ostrevan.Interop.Colour", AppLibrary);
    schema.Enum<Size>("Ostrevan.Interop.Size", AppLibrary);
    schema.Class<Tag>("Ostrevan.Interop.Tag", AppLibrary)
        .Member("Label", &Tag::Label)
        .Member("Hue", &Tag::Hue);
    schema.Class<Track>("Ostrevan.Interop.Track", AppLibrary)
        .Member("<Title>k__BackingField", &Track::Title)
        .Member("<Added>k__BackingField", &Track::Added)
        .Member("Plays", &Track::Plays)
        .Member("Liked", &Track::Liked)
        .Member("Length", &Track::Length)
        .Member("Label", &Track::Label)
        .AfterRead([](Track& t) { t.Loaded = true; });
    schema.List<TrackList>("Ostrevan.Interop.TrackList", AppLibrary, &TrackList::Items);
    schema.Dictionary<ShelfDictionary>("Ostrevan.Interop.ShelfDictionary", AppLibrary,
                                       &ShelfDictionary::Entries);
    // Counts, Sizes and Notes are plain containers rather than registered classes, so their
    // members pass an adapter; Tracks and ByColour use the types registered above.
    schema.Class<Album>("Ostrevan.Interop.Album", AppLibrary)
        .Member("Name", &Album::Name)
        .Member("Missing", &Album::Missing)
        .Member("<Tracks>k__BackingField", &Album::Tracks)
        .Member("ByColour", &Album::ByColour)
        .Member<AsDictionary<>>("Counts", &Album::Counts)
        .Member<AsList<>>("Sizes", &Album::Sizes)
        .Member("Flags", &Album::Flags)
        .Member("First", &Album::First)
        .Member("Second", &Album::Second)
        .Member("Year", &Album::Year)
        .Member("Released", &Album::Released)
        .Member<AsList<>>("Notes", &Album::Notes)
        .Member("Words", &Album::Words)
        .Member("Rating", &Album::Rating)
        .Member("Big", &Album::Big)
        .Member("Small", &Album::Small)
        .Member("Initial", &Album::Initial);
}

SysConfig SampleConfig() {
    return {1, 0, true, 0};
}

Album SampleAlbum() {
    Album a;
    a.Name = "Songs of the Reef \xC3\xBC\xE2\x82\xAC\xF0\x9F\x90\xA0";  // ü € and a fish
    // One tag serves First, Second and t1, so the graph has a single object reached by three
    // paths.
    auto tag = std::make_shared<Tag>(Tag{"favourite", Colour::Violet});
    a.First = tag;
    a.Second = tag;
    auto t1 = std::make_shared<Track>();
    t1->Title = "Dawn";
    t1->Added = DateTime::FromTicks(June2021, DateTimeKind::Utc);
    t1->Plays = 12;
    t1->Liked = true;
    t1->Length = Size::Large;
    t1->Label = tag;
    auto t2 = std::make_shared<Track>();
    // Null here and empty in t3, two values that must stay apart.
    t2->Title = std::nullopt;
    t2->Added = DateTime::FromTicks(Eve1999, DateTimeKind::Unspecified);
    t2->Plays = -3;
    auto t3 = std::make_shared<Track>();
    t3->Title = "";
    t3->Added = DateTime::FromTicks(June2021 + 5 * TicksPerSecond, DateTimeKind::Utc);
    t3->Plays = 2147483647;
    t3->Label = std::make_shared<Tag>(Tag{std::nullopt, Colour::Green});
    a.Tracks = std::make_shared<TrackList>();
    // t1 stands twice in the list and again in the dictionary, which calls for references instead
    // of copies.
    a.Tracks->Items = {t1, t2, t3, t1};
    a.ByColour = std::make_shared<ShelfDictionary>();
    // Violet holds a null value, which is not the same as a missing key.
    a.ByColour->Entries = {{Colour::Blue, t1}, {Colour::Red, t3}, {Colour::Violet, nullptr}};
    a.Counts.TryAdd(Colour::Blue, 3);
    a.Counts.TryAdd(Colour::Red, 1);
    a.Counts.TryAdd(Colour::Violet, -8);
    a.Sizes = {Size::Large, Size::Small, Size::Large, Size::Large, Size::Small};
    a.Flags = std::vector<bool>{true, false, true, true};
    a.Year = 2021;
    a.Released = DateTime::FromTicks(Eve1999, DateTimeKind::Utc);
    a.Notes = std::vector<std::optional<std::string>>{"first", std::nullopt, "third \xE2\x9C\x93"};
    a.Words = {"alpha", "beta"};
    a.Rating = 4.25;
    // Outside the range of an Int32.
    a.Big = -9000000000123;
    a.Small = 250;
    a.Initial = u'\u00E9';
    return a;
}

// Tracks and ByColour are present but empty, whereas the optional members and the tags stay null.
Album EmptyAlbum() {
    Album a;
    a.Tracks = std::make_shared<TrackList>();
    a.ByColour = std::make_shared<ShelfDictionary>();
    return a;
}

}  // namespace platform::nrbf::testing
