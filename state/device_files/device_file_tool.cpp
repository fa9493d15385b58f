/*
 * Converts device files to JSON for reading and editing, and JSON back to device files. A dump
 * reads the bytes into an object graph, lets the root's class name choose between cub list and
 * settings record, fills the typed objects and prints those, so it shows what the program reads
 * and not the raw graph. A write goes the other way: ParseStrict, then the FromJson readers, then
 * the schema's encoder and the app's own save. The ToJson and FromJson functions are strict
 * mirrors and must change together. Errors travel as exceptions that name the place in the JSON,
 * and RunDeviceFileTool turns them into one line and an exit code.
 */
#include "state/device_files/device_file_tool.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "platform/nrbf/reader.h"
#include "state/catalogues/location_constraints.h"
#include "state/cub_list.h"
#include "state/device_file.h"
#include "state/device_files/cub_schema.h"
#include "state/sys_config.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

/// JSON that is no device file: the message names where.
class JsonShapeError : public platform::core::Exception {
public:
    // The place comes first, giving messages such as "cubs[0].Count: expected a 32-bit integer,
    // found true".
    JsonShapeError(const std::string& where, const std::string& what)
        : Exception(where + ": " + what, nullptr, "FormatException") {}
};

// --- date-times ----------------------------------------------------------------------------------------

constexpr std::int64_t ticksPerSecond = 10'000'000;
// 864,000,000,000 ticks of 100 nanoseconds.
constexpr std::int64_t ticksPerDay = 86'400 * ticksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t epochDays = 719'162;
// The last tick of 9999-12-31: 3,652,059 days of ticks, less one.
constexpr std::int64_t maxTicks = 3155378975999999999;

// Writes the clock time held in the ticks, with seven fraction digits so that no tick is lost, and
// a suffix for the kind that ParseDate reads back: "Z" for UTC, an offset for local, nothing for
// unspecified.
std::string FormatDate(const DateTime& value) {
    using namespace std::chrono;
    // Ticks 621,355,968,000,000,000 give day 719,162; less epochDays that is day 0 of the chrono
    // calendar, 1970-01-01.
    const std::int64_t day = value.Ticks / ticksPerDay;
    std::int64_t rest = value.Ticks % ticksPerDay;
    const year_month_day ymd{sys_days{days{day - epochDays}}};
    // Taken before rest is cut down to whole seconds, which drops the fraction.
    const std::int64_t fraction = rest % ticksPerSecond;
    rest /= ticksPerSecond;
    // A rest of 45,296 seconds prints as 12:34:56: 45,296 / 3600 is 12, 754 minutes % 60 is 34,
    // and 56 seconds remain.
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", static_cast<int>(ymd.year()),
                                   static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                   rest / 3600, rest / 60 % 60, rest % 60, fraction);
    if (value.Kind == DateTimeKind::Utc) text += "Z";
    if (value.Kind == DateTimeKind::Local) {
        // The value itself holds no offset, so the current run context's is printed; a context
        // must exist by now. The sign is written once and the parts from absolute values, so -90
        // minutes becomes "-01:30".
        const auto offset = platform::core::RunContext::Current().Loop().UtcOffset().count();
        text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                            std::abs(offset) % 60);
    }
    return text;
}

// Reads what FormatDate writes, and also texts with a shorter fraction or none. The clock time
// becomes the ticks as written; the suffix decides the kind alone.
DateTime ParseDate(const std::string& text, const std::string& where) {
    using namespace std::chrono;
    // Throws and never returns; the return type is a formality. The checks below rely on this and
    // go on as if the text had passed.
    auto fail = [&]() -> DateTime {
        throw JsonShapeError(
            where, "expected an ISO 8601 date-time (yyyy-MM-ddTHH:mm:ss.fffffff), found \"" + text + "\"");
    };
    // Reads exactly count decimal digits, refusing signs and blanks. The callers ask for seven at
    // most, so the value stays below 10,000,000 and fits an int.
    auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > text.size()) fail();
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') fail();
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The length is tested first, so the fixed positions of the separators are known to exist
    // before they are read.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        fail();
    const year_month_day ymd{year{digits(0, 4)}, month{static_cast<unsigned>(digits(5, 2))},
                             day{static_cast<unsigned>(digits(8, 2))}};
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    // ok() refuses days the calendar lacks, such as 2023-02-29. Year 0 is valid for chrono but
    // lies before the first tick, so it needs its own test. A leap second (60) is refused too.
    if (!ymd.ok() || static_cast<int>(ymd.year()) < 1 || hour > 23 || minute > 59 || second > 59) fail();
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        // Steps over the point, so that start is the first fraction digit.
        const std::size_t start = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        const std::size_t count = at - start;
        // An eighth digit would be finer than a tick; it is refused rather than rounded away.
        if (count == 0 || count > 7) fail();
        fraction = digits(start, count);
        // Scales to ticks: ".5" is read as 5 and, after six more zeros, becomes 5,000,000 ticks,
        // half a second.
        for (std::size_t i = count; i < 7; ++i) fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    if (at < text.size()) {
        // Compares the whole rest of the text, so anything after the "Z" is refused.
        if (text.substr(at) == "Z") {
            kind = DateTimeKind::Utc;
        } else if ((text[at] == '+' || text[at] == '-') && text.size() == at + 6 && text[at + 3] == ':') {
            // The offset must be well formed but is not applied: it marks the time as local, and
            // the ticks keep the clock time shown.
            if (digits(at + 1, 2) > 14 || digits(at + 4, 2) > 59) fail();
            kind = DateTimeKind::Local;
        } else {
            fail();
        }
    }
    // chrono counts days from 1970, negative before it; adding epochDays makes 0001-01-01 day 0,
    // the reverse of FormatDate.
    const std::int64_t dayNumber = sys_days{ymd}.time_since_epoch().count() + epochDays;
    const std::int64_t ticks =
        dayNumber * ticksPerDay + ((hour * 60 + minute) * 60 + second) * ticksPerSecond + fraction;
    // Years 1 to 9999 with at most seven fraction digits already stay in this range, so this is a
    // second line of defence should the checks above change.
    if (ticks < 0 || ticks > maxTicks) fail();
    return {ticks, kind};
}

// --- readers of JSON values ----------------------------------------------------------------------------

/// A value for an error message: a scalar as JSON, cut to a short prefix; an object or array by its kind
/// alone, so no message ever writes out a whole (deep or large) value.
std::string Describe(const Json& value) {
    constexpr std::size_t shown = 37;
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_string() && value.get_ref<const std::string&>().size() > shown)
        return Json(value.get_ref<const std::string&>().substr(0, shown)).dump().substr(0, shown) + "...";
    std::string text = value.dump();
    // Text of up to 40 characters is printed whole, since the cut form (37 and three dots) would
    // be no shorter.
    if (text.size() > shown + 3) text = text.substr(0, shown) + "...";
    return text;
}

// Far deeper than any device file's JSON (a cub list nests six levels).
constexpr std::size_t maxNesting = 64;
// JSON takes more room than the binary form, so it gets four times that limit, from a file and
// from standard input alike.
constexpr std::size_t maxJsonBytes = 4 * DeviceFiles::MaxFileBytes;

/// Strict JSON: nesting up to maxNesting, and no member twice in one object (named where, as the
/// readers name places).
Json ParseStrict(std::string_view text) {
    // One object or array that is still open during parsing. Its keys or its count tell where the
    // parser stands, which the library's callback doesn't.
    struct Level {
        bool object = false;
        std::vector<std::string> keys;  // an object's members so far
        std::size_t count = 0;          // an array's elements begun so far
    };
    // The path from the root to the innermost open container.
    std::vector<Level> open;
    // Names the innermost open container through its parents, so at least one level must be open.
    // For a member repeated in the third cub, the root array's count is 3, giving "cubs[2]".
    auto where = [&] {
        std::string at = open.front().object ? "config" : "cubs";
        for (std::size_t i = 1; i < open.size(); ++i) {
            const Level& parent = open[i - 1];
            at += parent.object ? "." + parent.keys.back() : fmt::format("[{}]", parent.count - 1);
        }
        return at;
    };
    auto check = [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Tested before the push, so 64 levels are accepted and the 65th stops the parse
                // at once.
                if (open.size() >= maxNesting)
                    throw JsonShapeError("root", fmt::format("nested deeper than {} levels", maxNesting));
                // An array counts the container as an element before it is opened; in an object,
                // the key event has already recorded its name.
                if (!open.empty() && !open.back().object) ++open.back().count;
                open.push_back(Level{event == Event::object_start, {}, 0});
                break;
            case Event::object_end:
            case Event::array_end:
                open.pop_back();
                break;
            // The library's parser accepts a repeated member without complaint, so the keys seen
            // so far in this object are searched here.
            case Event::key: {
                auto& keys = open.back().keys;
                const auto& name = parsed.get_ref<const std::string&>();
                if (std::find(keys.begin(), keys.end(), name) != keys.end())
                    throw JsonShapeError(where(), "duplicate member " + Describe(parsed));
                keys.push_back(name);
                break;
            }
            // Reached for scalars; containers were counted at their start. With nothing open, the
            // scalar is the root itself.
            case Event::value:
                if (!open.empty() && !open.back().object) ++open.back().count;
                break;
        }
        // Keeps the parsed value; false would make the parser drop it from the result.
        return true;
    };
    return Json::parse(text.begin(), text.end(), check);
}

/// The members of a stored object, each read once; unknown and missing members are errors.
class ObjectReader {
public:
    // Keeps a reference to the JSON, which must outlive the reader. The parameter where has been
    // moved from by the time the body runs, hence this->where.
    ObjectReader(const Json& value, std::string where) : value(value), where(std::move(where)) {
        if (!value.is_object())
            throw JsonShapeError(this->where, "expected an object, found " + Describe(value));
    }
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    // Fetches a member and notes it as read. A null value counts as present and is left to the
    // caller to accept or refuse.
    const Json& operator[](const std::string& name) {
        const auto it = value.find(name);
        if (it == value.end()) throw JsonShapeError(where, "missing member \"" + name + "\"");
        read.push_back(name);
        return *it;
    }
    // The place of a member for error messages, such as "cubs[0].Rewards".
    std::string At(const std::string& name) const { return where + "." + name; }
    /// Every member has been read: anything else is unknown.
    void Done() const {
        // To be called after the last member is fetched: a member not fetched by then is reported
        // as unknown, and without this call unknown members would pass unnoticed.
        for (const auto& [key, member] : value.items())
            if (std::find(read.begin(), read.end(), key) == read.end())
                throw JsonShapeError(where, "unknown member \"" + key + "\"");
    }

private:
    const Json& value;
    std::string where;
    std::vector<std::string> read;
};

// The library also reports unsigned numbers as integers, so unsigned is tested first.
// 3,000,000,000 is unsigned but above 2,147,483,647, so it falls through to the error; a number
// written with a decimal point, even 1.0, is refused as well.
std::int32_t ReadInt32(const Json& value, const std::string& where) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(n);
    }
    throw JsonShapeError(where, "expected a 32-bit integer, found " + Describe(value));
}

bool ReadBool(const Json& value, const std::string& where) {
    if (!value.is_boolean()) throw JsonShapeError(where, "expected true or false, found " + Describe(value));
    return value.get<bool>();
}

// Keeps null apart from an empty text. Callers whose field can't be absent turn null into ""
// themselves.
std::optional<std::string> ReadText(const Json& value, const std::string& where) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) throw JsonShapeError(where, "expected a text or null, found " + Describe(value));
    return value.get<std::string>();
}

DateTime ReadDate(const Json& value, const std::string& where) {
    if (!value.is_string())
        throw JsonShapeError(where, "expected a date-time text, found " + Describe(value));
    return ParseDate(value.get<std::string>(), where);
}

// Writes the member name where there is one and the bare number otherwise, so a value without a
// name isn't lost and ReadEnum can restore it.
template <NamedEnum E>
Json EnumJson(E value) {
    if (IsDefined(value)) return std::string(NameOf(value));
    return static_cast<std::int32_t>(value);
}

/// A member name, or a number for a stored value that names no member.
template <NamedEnum E>
E ReadEnum(const Json& value, const std::string& where) {
    if (value.is_string()) {
        if (auto parsed = TryParse<E>(value.get<std::string>())) return *parsed;
        throw JsonShapeError(
            where, fmt::format("\"{}\" is no {} member", value.get<std::string>(), EnumInfo<E>::TypeName));
    }
    // The range is checked but membership isn't: any 32-bit number is taken as the enumeration's
    // value.
    if (value.is_number_integer()) return static_cast<E>(ReadInt32(value, where));
    throw JsonShapeError(
        where, fmt::format("expected a {} member name, found {}", EnumInfo<E>::TypeName, Describe(value)));
}

/// A dictionary key: a member name, or the decimal number of one that names no member.
template <NamedEnum E>
E ReadEnumKey(const std::string& key, const std::string& where) {
    if (auto parsed = TryParse<E>(key)) return *parsed;
    try {
        std::size_t end = 0;
        // stoll stops at the first character that is no digit, so "12x" leaves end at 2 of 3 and
        // is refused. Text without a number or beyond long long makes it throw; that is swallowed
        // to end in the same error below.
        const long long n = std::stoll(key, &end);
        if (end == key.size() && n >= INT32_MIN && n <= INT32_MAX) return static_cast<E>(n);
    } catch (const std::exception&) {
    }
    throw JsonShapeError(where, fmt::format("\"{}\" is no {} member", key, EnumInfo<E>::TypeName));
}

// Hands back the same reference, so a caller can check and bind in one step.
const Json& ReadArray(const Json& value, const std::string& where) {
    if (!value.is_array()) throw JsonShapeError(where, "expected an array, found " + Describe(value));
    return value;
}

// --- the cub list ----------------------------------------------------------------------------------------

Json TextJson(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

Json ToJson(const HotspotData& data) {
    // The ordered JSON type keeps members in the order given here, so dumps follow it.
    return Json{{"hotspot", EnumJson(data.hotspot)}, {"IsComplete", data.IsComplete}};
}

Json ToJson(const LocationData& data) {
    Json hotspots = Json::object();
    for (const auto& [hotspot, record] : data.Hotspots) hotspots[ToString(hotspot)] = ToJson(record);
    Json flags = Json::array();
    // A vector<bool> yields proxy objects; the bool variable makes each a real value before it
    // goes into the JSON.
    for (bool flag : data.CollectionStatus) flags.push_back(flag);
    return Json{{"location", EnumJson(data.location)},
                {"collectionLength", data.collectionLength},
                {"CollectionStatus", flags},
                {"CompletedCount", data.CompletedCount},
                {"CollectionCompletedCount", data.CollectionCompletedCount},
                {"Hotspots", hotspots}};
}

// The ids are written whatever the reward's type is, because RewardFromJson demands all nine
// members.
Json ToJson(const Reward& reward) {
    return Json{{"RewardId", TextJson(reward.RewardId)},
                {"CreatedAt", FormatDate(reward.CreatedAt)},
                {"Count", reward.Count},
                {"Type", EnumJson(reward.Type)},
                {"BadgeId", EnumJson(reward.BadgeId)},
                {"TreeId", EnumJson(reward.TreeId)},
                {"OutfitId", EnumJson(reward.OutfitId)},
                {"CardId", EnumJson(reward.CardId)},
                {"StarsId", EnumJson(reward.StarsId)}};
}

// Each name written here must be fetched by CubFromJson under the same spelling. A member added on
// this side alone makes dumps fail as unknown when written back; one added there alone makes them
// fail as missing.
Json ToJson(const Cub& cub) {
    Json locations = Json::object();
    for (const auto& [location, data] : cub.Locations) locations[ToString(location)] = ToJson(data);
    Json rewards = Json::array();
    for (const auto& reward : cub.Rewards) rewards.push_back(ToJson(*reward));
    Json counts = Json::object();
    // The per-location counts are written as stored, next to StarCount; nothing is recomputed from
    // the locations.
    for (const auto& [location, count] : cub.StarCounts.locationCounts) counts[ToString(location)] = count;
    return Json{{"CubId", TextJson(cub.CubId)},
                {"CreatedAt", FormatDate(cub.CreatedAt)},
                {"CreatedBy", TextJson(cub.CreatedBy)},
                {"UpdatedAt", FormatDate(cub.UpdatedAt)},
                {"UpdatedBy", TextJson(cub.UpdatedBy)},
                {"Name", cub.Name},
                {"HeadSkinName", cub.HeadSkinName},
                {"BodySkinName", cub.BodySkinName},
                {"HairColorIndex", cub.HairColorIndex},
                {"SkinColorIndex", cub.SkinColorIndex},
                {"OutfitColorIndex", cub.OutfitColorIndex},
                {"Born", cub.Born},
                {"Locations", locations},
                {"Rewards", rewards},
                {"StarCount", cub.StarCount},
                {"StarCounts", Json{{"locationCounts", counts}, {"bonusCount", cub.StarCounts.bonusCount}}},
                {"TreeCount", cub.TreeCount}};
}

// The pattern of the readers below: check for an object, fetch each member with its place, then
// let Done refuse the rest.
HotspotData HotspotFromJson(const Json& value, const std::string& where) {
    ObjectReader o(value, where);
    HotspotData data;
    data.hotspot = ReadEnum<Hotspot>(o["hotspot"], o.At("hotspot"));
    data.IsComplete = ReadBool(o["IsComplete"], o.At("IsComplete"));
    o.Done();
    return data;
}

LocationData LocationFromJson(const Json& value, const std::string& where) {
    ObjectReader o(value, where);
    LocationData data;
    // Read ahead of the hotspots, since a null hotspot map is filled by this location.
    data.location = ReadEnum<Location>(o["location"], o.At("location"));
    data.collectionLength = ReadInt32(o["collectionLength"], o.At("collectionLength"));
    const Json& flags = o["CollectionStatus"];
    // A null collection leaves the vector empty here; collectionLength is kept as given.
    if (!flags.is_null()) {
        const Json& array = ReadArray(flags, o.At("CollectionStatus"));
        for (std::size_t i = 0; i < array.size(); ++i)
            data.CollectionStatus.push_back(
                ReadBool(array[i], fmt::format("{}[{}]", o.At("CollectionStatus"), i)));
    }
    data.CompletedCount = ReadInt32(o["CompletedCount"], o.At("CompletedCount"));
    data.CollectionCompletedCount =
        ReadInt32(o["CollectionCompletedCount"], o.At("CollectionCompletedCount"));
    const Json& hotspots = o["Hotspots"];
    if (hotspots.is_null()) {
        // The valid hotspots are looked up by location, so a bare number that names none must be
        // stopped before the lookup.
        if (!IsDefined(data.location)) throw JsonShapeError(o.At("location"), "a location that is no member");
        data.Hotspots = HotspotDictionary(LocationConstraints::Get(data.location).ValidHotspots);
    } else {
        if (!hotspots.is_object()) throw JsonShapeError(o.At("Hotspots"), "expected an object or null");
        for (const auto& [key, record] : hotspots.items()) {
            const std::string at = o.At("Hotspots") + "." + key;
            // ParseStrict has refused identical keys, but different spellings can still mean one
            // hotspot: "0200" and "200" both parse to 200. TryAdd returns false for the second.
            if (!data.Hotspots.TryAdd(ReadEnumKey<Hotspot>(key, at), HotspotFromJson(record, at)))
                throw JsonShapeError(at, "a hotspot held twice");
        }
    }
    o.Done();
    return data;
}

std::shared_ptr<Reward> RewardFromJson(const Json& value, const std::string& where) {
    // Also what refuses a null reward in the list, as null is no object.
    ObjectReader o(value, where);
    auto reward = std::make_shared<Reward>();
    reward->RewardId = ReadText(o["RewardId"], o.At("RewardId"));
    reward->CreatedAt = ReadDate(o["CreatedAt"], o.At("CreatedAt"));
    reward->Count = ReadInt32(o["Count"], o.At("Count"));
    reward->Type = ReadEnum<RewardType>(o["Type"], o.At("Type"));
    reward->BadgeId = ReadEnum<BadgeId>(o["BadgeId"], o.At("BadgeId"));
    reward->TreeId = ReadEnum<TreeId>(o["TreeId"], o.At("TreeId"));
    reward->OutfitId = ReadEnum<OutfitId>(o["OutfitId"], o.At("OutfitId"));
    reward->CardId = ReadEnum<CardId>(o["CardId"], o.At("CardId"));
    reward->StarsId = ReadEnum<StarsId>(o["StarsId"], o.At("StarsId"));
    o.Done();
    return reward;
}

std::shared_ptr<Cub> CubFromJson(const Json& value, const std::string& where) {
    // A null cub in the list fails here, for the same reason as a null reward.
    ObjectReader o(value, where);
    auto cub = std::make_shared<Cub>();
    // The id and the two "By" texts stay absent when null; the names and Born below become empty
    // texts instead.
    cub->CubId = ReadText(o["CubId"], o.At("CubId"));
    cub->CreatedAt = ReadDate(o["CreatedAt"], o.At("CreatedAt"));
    cub->CreatedBy = ReadText(o["CreatedBy"], o.At("CreatedBy"));
    cub->UpdatedAt = ReadDate(o["UpdatedAt"], o.At("UpdatedAt"));
    cub->UpdatedBy = ReadText(o["UpdatedBy"], o.At("UpdatedBy"));
    cub->Name = ReadText(o["Name"], o.At("Name")).value_or("");
    cub->HeadSkinName = ReadText(o["HeadSkinName"], o.At("HeadSkinName")).value_or("");
    cub->BodySkinName = ReadText(o["BodySkinName"], o.At("BodySkinName")).value_or("");
    cub->HairColorIndex = ReadInt32(o["HairColorIndex"], o.At("HairColorIndex"));
    cub->SkinColorIndex = ReadInt32(o["SkinColorIndex"], o.At("SkinColorIndex"));
    cub->OutfitColorIndex = ReadInt32(o["OutfitColorIndex"], o.At("OutfitColorIndex"));
    cub->Born = ReadText(o["Born"], o.At("Born")).value_or("");
    // A null leaves the new cub's empty dictionary as it is; the member itself must still be
    // present.
    if (const Json& locations = o["Locations"]; !locations.is_null()) {
        if (!locations.is_object()) throw JsonShapeError(o.At("Locations"), "expected an object or null");
        for (const auto& [key, data] : locations.items()) {
            const std::string at = o.At("Locations") + "." + key;
            if (!cub->Locations.TryAdd(ReadEnumKey<Location>(key, at), LocationFromJson(data, at)))
                throw JsonShapeError(at, "a location held twice");
        }
    }
    if (const Json& rewards = o["Rewards"]; !rewards.is_null()) {
        const Json& array = ReadArray(rewards, o.At("Rewards"));
        for (std::size_t i = 0; i < array.size(); ++i)
            cub->Rewards.Add(RewardFromJson(array[i], fmt::format("{}[{}]", o.At("Rewards"), i)));
    }
    cub->StarCount = ReadInt32(o["StarCount"], o.At("StarCount"));
    if (const Json& counts = o["StarCounts"]; !counts.is_null()) {
        // A nested object needs a reader of its own, and its own Done, or unknown members inside
        // it would go unnoticed.
        ObjectReader c(counts, o.At("StarCounts"));
        const Json& perLocation = c["locationCounts"];
        // Null is accepted for StarCounts as a whole but not for the map inside it.
        if (!perLocation.is_object()) throw JsonShapeError(c.At("locationCounts"), "expected an object");
        for (const auto& [key, count] : perLocation.items()) {
            const std::string at = c.At("locationCounts") + "." + key;
            if (!cub->StarCounts.locationCounts.TryAdd(ReadEnumKey<Location>(key, at), ReadInt32(count, at)))
                throw JsonShapeError(at, "a location counted twice");
        }
        cub->StarCounts.bonusCount = ReadInt32(c["bonusCount"], c.At("bonusCount"));
        c.Done();
    }
    cub->TreeCount = ReadInt32(o["TreeCount"], o.At("TreeCount"));
    o.Done();
    return cub;
}

// --- the settings record -----------------------------------------------------------------------------

Json ToJson(const SysConfig& config) {
    return Json{{"LaunchCount", config.LaunchCount},
                {"FeatureId", config.FeatureId},
                {"MessagingEnabled", config.MessagingEnabled},
                {"MessagingModalFirstShownLaunchCount", config.MessagingModalFirstShownLaunchCount}};
}

// "config" is also the root name that ParseStrict gives an object, so both stages report places
// alike.
SysConfig ConfigFromJson(const Json& value) {
    ObjectReader o(value, "config");
    SysConfig config;
    config.LaunchCount = ReadInt32(o["LaunchCount"], o.At("LaunchCount"));
    config.FeatureId = ReadInt32(o["FeatureId"], o.At("FeatureId"));
    config.MessagingEnabled = ReadBool(o["MessagingEnabled"], o.At("MessagingEnabled"));
    config.MessagingModalFirstShownLaunchCount =
        ReadInt32(o["MessagingModalFirstShownLaunchCount"], o.At("MessagingModalFirstShownLaunchCount"));
    o.Done();
    return config;
}

// --- files ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> ReadAll(std::istream& in) {
    std::vector<std::uint8_t> bytes;
    // Reads the raw buffer, so blanks and line breaks are kept. The limit is tested before each
    // push: exactly maxJsonBytes bytes are accepted, and endless input stops at the next one.
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        if (bytes.size() == maxJsonBytes)
            throw IOException(fmt::format(
                "the input is larger than the {} MiB the JSON of a device file may be", maxJsonBytes >> 20));
        bytes.push_back(static_cast<std::uint8_t>(*it));
    }
    return bytes;
}

/// A regular file of at most `limit` bytes (the same checks as the app's loading of a device file).
std::vector<std::uint8_t> ReadFile(const fs::path& path, std::size_t limit, std::string_view what) {
    auto bytes = DeviceFiles::LoadBytes(path, limit, what);
    if (!bytes) throw IOException("cannot read " + path.string() + ": no such file");
    // Moved explicitly, since returning the content of an optional would otherwise copy it.
    return std::move(*bytes);
}

constexpr const char* usage = "usage: devicefile dump PATH | devicefile write JSON PATH";

}  // namespace

std::string DeviceFileToJson(std::span<const std::uint8_t> bytes) {
    const platform::nrbf::Graph graph = platform::nrbf::Read(bytes);
    // Null when the root is no object reference, in which case the class name below stays empty
    // and the error says "no object".
    const auto* root = graph.Root.If<platform::nrbf::ObjectRef>();
    const std::string rootClass = root && graph.At(*root).Kind == platform::nrbf::NodeKind::Class
                                      ? graph.At(*root).Class->Name
                                      : std::string();
    if (rootClass == "Ostrevan.CubList") {
        CubList cubs;
        // Fills the list from the graph already read for the class check, instead of decoding the
        // bytes a second time.
        CubListSchema().FromGraph(graph, cubs);
        Json list = Json::array();
        for (const auto& cub : cubs) list.push_back(ToJson(*cub));
        return list.dump(2);
    }
    if (rootClass == "Ostrevan.SysConfig") {
        SysConfig config;
        SysConfig::DeviceSchema().FromGraph(graph, config);
        return ToJson(config).dump(2);
    }
    throw platform::core::Exception("the file holds no cub list and no settings record (its root is " +
                                        (rootClass.empty() ? std::string("no object") : rootClass) + ")",
                                    nullptr, "FormatException");
}

std::vector<std::uint8_t> DeviceFileFromJson(std::string_view text) {
    const Json json = ParseStrict(text);
    // The root's kind alone decides the target: an array is a cub list, so an empty array gives an
    // empty list, and an object is the settings record.
    if (json.is_array()) {
        CubList cubs;
        for (std::size_t i = 0; i < json.size(); ++i)
            cubs.Add(CubFromJson(json[i], fmt::format("cubs[{}]", i)));
        return EncodeCubs(cubs);
    }
    if (json.is_object()) return SysConfig::DeviceSchema().Write(ConfigFromJson(json));
    throw JsonShapeError("root", "expected an array (a cub list) or an object (the settings record)");
}

// Returns 0 when done, 1 when the work failed and 2 for wrong arguments. args starts with the
// command, without the program's name.
int RunDeviceFileTool(std::span<const std::string> args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
    const bool dump = args.size() == 2 && args[0] == "dump";
    const bool write = args.size() == 3 && args[0] == "write";
    if (!dump && !write) {
        err << usage << "\n";
        return 2;
    }
    try {
        // Needed before any work: local dates take their offset from the current context. It is
        // made inside the try so that its own failure is reported too.
        platform::core::RunContext context;
        if (dump) {
            // The JSON is complete before anything is printed, so a failed dump leaves the output
            // empty.
            out << DeviceFileToJson(ReadFile(args[1], DeviceFiles::MaxFileBytes, "a device file")) << "\n";
            return 0;
        }
        const std::vector<std::uint8_t> jsonBytes =
            args[1] == "-" ? ReadAll(in) : ReadFile(args[1], maxJsonBytes, "the JSON of a device file");
        // The input is converted in full before the target is touched; faulty JSON leaves an
        // existing file as it was.
        const std::vector<std::uint8_t> bytes = DeviceFileFromJson(
            std::string_view(reinterpret_cast<const char*>(jsonBytes.data()), jsonBytes.size()));
        // The same durable save as the app's, in the target's folder.
        const fs::path target = fs::absolute(args[2]);
        // SaveBytes takes a bare file name, so the folder has to be set first. The path was made
        // absolute because a plain "cubs.bin" has no parent folder of its own.
        platform::device::Device::Current().Files.SetDataFolder(target.parent_path());
        DeviceFiles::SaveBytes(target.filename().string(), bytes);
        return 0;
    } catch (const std::exception& e) {
        std::string message = e.what();
        // Library messages may span lines; the report is kept to one.
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        err << "devicefile: " << message << "\n";
        return 1;
    }
}

}  // namespace Ostrevan
