/*
 * Describes to the NRBF codec how a cub list and all it holds map to stored C# classes, and
 * encodes and decodes lists with that description. RegisterCubClasses fills a schema with stored
 * names, member pointers and getter and setter pairs; CubListSchema builds one such schema on
 * first use, and EncodeCubs, DecodeCubs and CubList::DeviceSchema share it. On reading, setters
 * turn nulls into usable values and refuse bad dates, then AfterRead hooks let the objects finish
 * themselves. The stored names are part of the file format, so changing one cuts off existing
 * files.
 */
#include "state/device_files/cub_schema.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/run_context.h"
#include "state/catalogues/location_constraints.h"
#include "state/cub_list.h"
#include "state/device_file.h"

namespace Ostrevan {
namespace {

namespace nrbf = platform::nrbf;

// Built during static initialization, so the schema must not be requested from another source
// file's static initializer, which may run earlier.
const std::string library(AppLibrary);

// The kind is converted by its number here and in FromStored, so both enums must keep the same
// numbering.
nrbf::DateTime ToStored(const DateTime& value) {
    return nrbf::DateTime::FromTicks(value.Ticks, static_cast<nrbf::DateTimeKind>(value.Kind));
}

// A date-time past the format's range (0001-01-01 to 9999-12-31, for a local one its UTC instant too)
// is refused, so whatever is read can be shown and written again.
DateTime FromStored(const nrbf::DateTime& value) {
    // Only the check uses the UTC instant; the ticks and kind are returned as stored. With a local
    // offset of +2 hours, local tick 0 gives utc = -72000000000 and is refused, though the same
    // ticks as Utc pass.
    const std::int64_t ticks = value.Ticks();
    std::int64_t utc = ticks;
    if (value.Kind() == nrbf::DateTimeKind::Local) {
        const auto offset = platform::core::RunContext::Current().Loop().UtcOffset();
        utc -=
            std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(offset)
                .count();
    }
    if (ticks > nrbf::DateTime::MaxTicks || utc < 0 || utc > nrbf::DateTime::MaxTicks)
        throw nrbf::DecodingError(fmt::format("a date-time past the format's range (ticks {}, kind {})",
                                              ticks, static_cast<int>(value.Kind())),
                                  0);
    return {ticks, static_cast<DateTimeKind>(value.Kind())};
}

/// A member held in place by its owner, handed to the codec as a nullable shared object without a copy:
/// the pointer owns nothing and only lives while the owner is being written.
template <class X>
std::shared_ptr<X> InPlace(const X& member) {
    // The aliasing constructor with an empty owner gives a non-null pointer with no reference
    // count, so nothing is deleted when it goes. The const_cast only satisfies the codec's type:
    // the member belongs to a const object and must not be changed through it.
    return std::shared_ptr<X>(std::shared_ptr<X>(), const_cast<X*>(&member));
}

/// A text property that the platform's formatter may have stored as null; it reads as empty.
template <class T>
auto Text(std::string T::*field) {
    // Returns the getter and setter that Property expects. The getter always holds a value, so an
    // empty text is handed over as text and not as null.
    return std::pair{
        [field](const T& o) { return std::optional<std::string>(o.*field); },
        [field](T& o, std::optional<std::string> v) { o.*field = std::move(v).value_or(std::string()); }};
}

template <class T>
auto Date(DateTime T::*field) {
    // Same pairing as Text, for dates: each date passes the range check of FromStored as it is
    // set, before it reaches the object.
    return std::pair{[field](const T& o) { return ToStored(o.*field); },
                     [field](T& o, nrbf::DateTime v) { o.*field = FromStored(v); }};
}

}  // namespace

// Registers into a schema the caller owns. Classes may refer to ones registered further down, as
// Cub does to StarCounts and LocationDictionary, so the schema is complete only when this returns.
void RegisterCubClasses(nrbf::Schema& schema) {
    // Enums are registered by type and stored name alone; their numeric values come from the C++
    // definitions, which therefore have to agree with the C# ones.
    schema.Enum<Location>("Ostrevan.Location", library);
    schema.Enum<Hotspot>("Ostrevan.Hotspot", library);
    schema.Enum<RewardType>("Ostrevan.RewardType", library);
    schema.Enum<BadgeId>("Ostrevan.BadgeId", library);
    schema.Enum<TreeId>("Ostrevan.TreeId", library);
    schema.Enum<OutfitId>("Ostrevan.OutfitId", library);
    schema.Enum<CardId>("Ostrevan.CardId", library);
    schema.Enum<StarsId>("Ostrevan.StarsId", library);

    schema.List<CubList>("Ostrevan.CubList", library);
    {
        // The pairs are unpacked first because Property takes the getter and the setter as
        // separate arguments.
        const auto [getName, setName] = Text(&Cub::Name);
        const auto [getHead, setHead] = Text(&Cub::HeadSkinName);
        const auto [getBody, setBody] = Text(&Cub::BodySkinName);
        const auto [getBorn, setBorn] = Text(&Cub::Born);
        const auto [getCreated, setCreated] = Date(&Cub::CreatedAt);
        const auto [getUpdated, setUpdated] = Date(&Cub::UpdatedAt);
        // "<X>k__BackingField" is how the C# compiler names the field behind an auto-property X,
        // while plain names such as "Name" are ordinary fields. A C++ member may be renamed
        // freely, but the string beside it may not.
        schema.Class<Cub>("Ostrevan.Cub", library)
            .Member("<CubId>k__BackingField", &Cub::CubId)
            .Property("<CreatedAt>k__BackingField", getCreated, setCreated)
            .Member("<CreatedBy>k__BackingField", &Cub::CreatedBy)
            .Property("<UpdatedAt>k__BackingField", getUpdated, setUpdated)
            .Member("<UpdatedBy>k__BackingField", &Cub::UpdatedBy)
            .Property("Name", getName, setName)
            .Property("HeadSkinName", getHead, setHead)
            .Property("BodySkinName", getBody, setBody)
            .Member("HairColorIndex", &Cub::HairColorIndex)
            .Member("SkinColorIndex", &Cub::SkinColorIndex)
            .Member("OutfitColorIndex", &Cub::OutfitColorIndex)
            .Property("<Born>k__BackingField", getBorn, setBorn)
            .Property(
                "<Locations>k__BackingField", [](const Cub& c) { return InPlace(c.Locations); },
                [](Cub& c, std::shared_ptr<LocationDictionary> v) {
                    // A stored null leaves the dictionary that the cub was constructed with,
                    // whereas null rewards below give an empty list.
                    if (v) c.Locations = std::move(*v);
                })
            .Property(
                "<Rewards>k__BackingField", [](const Cub& c) { return InPlace(c.Rewards); },
                [](Cub& c, std::shared_ptr<RewardList> v) {
                    // Cleared before the null test, so the result holds exactly the stored
                    // rewards, or none, whatever a new cub starts with.
                    c.Rewards.clear();
                    if (v)
                        for (const auto& reward : *v) c.Rewards.push_back(reward);
                })
            .Member("<StarCount>k__BackingField", &Cub::StarCount)
            .Property(
                "<StarCounts>k__BackingField", [](const Cub& c) { return InPlace(c.StarCounts); },
                [](Cub& c, std::shared_ptr<StarCounts> v) {
                    // Null is treated as for the locations: the counts of the newly constructed
                    // cub stay.
                    if (v) c.StarCounts = std::move(*v);
                })
            .Member("<TreeCount>k__BackingField", &Cub::TreeCount)
            .AfterRead([](Cub& c) {
                // The cub is read whole now: its progress records are final.
                for (auto& [location, data] : c.Locations) data.OnDeserialization(true);
                // Comes after the loop, so the cub's own hook sees locations whose data has
                // already been through OnDeserialization.
                c.OnDeserialized();
            });
    }

    // locationCounts needs the AsDictionary adapter because it is a plain member here, unlike
    // LocationDictionary and HotspotDictionary, which are registered as classes with their own
    // stored names.
    schema.Class<StarCounts>("Ostrevan.StarCounts", library)
        .Member<nrbf::AsDictionary<>>("locationCounts", &StarCounts::locationCounts)
        .Member("bonusCount", &StarCounts::bonusCount);

    schema.Dictionary<LocationDictionary>("Ostrevan.LocationDictionary", library);
    // "location" must stay ahead of the hotspots: when those are stored as null, their setter
    // builds the dictionary from the ValidHotspots of l.location, and a location not yet read
    // would select the wrong set.
    schema.Class<LocationData>("Ostrevan.LocationData", library)
        .Member("location", &LocationData::location)
        .Member("collectionLength", &LocationData::collectionLength)
        .Property(
            "CollectionStatus",
            [](const LocationData& l) { return std::optional<std::vector<bool>>(l.CollectionStatus); },
            [](LocationData& l, std::optional<std::vector<bool>> v) {
                // A null array reads as no flags. The getter always holds a value, so an empty
                // vector is never handed over as null.
                l.CollectionStatus = std::move(v).value_or(std::vector<bool>());
            })
        .Member("<CompletedCount>k__BackingField", &LocationData::CompletedCount)
        .Member("<CollectionCompletedCount>k__BackingField", &LocationData::CollectionCompletedCount)
        .Property(
            "<Hotspots>k__BackingField", [](const LocationData& l) { return InPlace(l.Hotspots); },
            [](LocationData& l, std::shared_ptr<HotspotDictionary> v) {
                // The location is read before its hotspots.
                l.Hotspots =
                    v ? std::move(*v) : HotspotDictionary(LocationConstraints::Get(l.location).ValidHotspots);
            });

    schema.Dictionary<HotspotDictionary>("Ostrevan.HotspotDictionary", library);
    // The hook belongs to the class, so it runs for a hotspot wherever one is read and the
    // containers need not call it.
    schema.Class<HotspotData>("Ostrevan.HotspotData", library)
        .Member("hotspot", &HotspotData::hotspot)
        .Member("<IsComplete>k__BackingField", &HotspotData::IsComplete)
        .AfterRead([](HotspotData& h) { h.OnDeserialized(); });

    schema.List<RewardList>("Ostrevan.RewardList", library);
    {
        const auto [getCreated, setCreated] = Date(&Reward::CreatedAt);
        // All five id members are stored whatever Type holds, so each has to be a value its enum
        // can write even when the reward's type does not use it.
        schema.Class<Reward>("Ostrevan.Reward", library)
            .Member("<RewardId>k__BackingField", &Reward::RewardId)
            .Property("<CreatedAt>k__BackingField", getCreated, setCreated)
            .Member("<Count>k__BackingField", &Reward::Count)
            .Member("<Type>k__BackingField", &Reward::Type)
            .Member("<BadgeId>k__BackingField", &Reward::BadgeId)
            .Member("<TreeId>k__BackingField", &Reward::TreeId)
            .Member("<OutfitId>k__BackingField", &Reward::OutfitId)
            .Member("<CardId>k__BackingField", &Reward::CardId)
            .Member("<StarsId>k__BackingField", &Reward::StarsId)
            .AfterRead([](Reward& r) { r.OnDeserialized(); });
    }
}

// Initialization of the local static runs once even when several threads make the first call. If
// registration throws, nothing is kept and the next call tries again.
const nrbf::Schema& CubListSchema() {
    // Built once and never changed afterwards.
    static const std::unique_ptr<const nrbf::Schema> schema = [] {
        auto built = std::make_unique<nrbf::Schema>();
        RegisterCubClasses(*built);
        return built;
    }();
    return *schema;
}

// Gives generic device file code the static function it looks for on a stored class, without a
// second schema being built.
const nrbf::Schema& CubList::DeviceSchema() {
    return CubListSchema();
}

std::vector<std::uint8_t> EncodeCubs(const CubList& cubs) {
    return CubListSchema().Write(cubs);
}

// Nothing is caught here, so an exception from the codec or from a setter such as FromStored's
// reaches the caller instead of a partly read list.
CubList DecodeCubs(std::span<const std::uint8_t> bytes) {
    return CubListSchema().Read<CubList>(bytes);
}

}  // namespace Ostrevan
