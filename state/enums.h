#pragma once
// The game's shared enumerations and their strict name <-> value tables. Member names are stored keys
// (cloud documents, analytics, scene and content names), so a name parses only when it matches a member
// exactly: case-sensitive, no surrounding space, no numbers, no guessing. Every enumeration is a 32-bit
// value whose members are numbered from 0 in list order.

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ostrevan {

/// Name table of an enumeration: `TypeName` and `Names` (index = value). Specialised by OSTREVAN_ENUM.
template <class E>
struct EnumInfo;

template <class E>
concept NamedEnum = requires {
    EnumInfo<E>::TypeName;
    EnumInfo<E>::Names;
};

// Declares `enum class Type : std::int32_t` from a member list macro `MEMBERS(X)` (X(First) X(Second) ...)
// together with its name table, so the members and their stored names are written once.
#define OSTREVAN_ENUM_MEMBER_(name) name,
#define OSTREVAN_ENUM_NAME_(name) std::string_view(#name),
#define OSTREVAN_ENUM(Type, MEMBERS)                                                                   \
    enum class Type : std::int32_t { MEMBERS(OSTREVAN_ENUM_MEMBER_) };                                 \
    template <>                                                                                        \
    struct EnumInfo<Type> {                                                                            \
        static constexpr std::string_view TypeName = #Type;                                            \
        static constexpr auto Names = std::to_array<std::string_view>({MEMBERS(OSTREVAN_ENUM_NAME_)}); \
    };

/// Number of members.
template <NamedEnum E>
constexpr std::size_t EnumCount() {
    return EnumInfo<E>::Names.size();
}

/// True when the value is one of the members (a value read from a file or cast from a number may not be).
template <NamedEnum E>
constexpr bool IsDefined(E value) {
    const auto i = static_cast<std::int64_t>(value);
    return i >= 0 && i < static_cast<std::int64_t>(EnumCount<E>());
}

/// Every member in value order.
template <NamedEnum E>
constexpr std::array<E, EnumInfo<E>::Names.size()> EnumValues() {
    std::array<E, EnumInfo<E>::Names.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
    return values;
}

/// The member name, or empty for a value that is no member.
template <NamedEnum E>
constexpr std::string_view NameOf(E value) {
    return IsDefined(value) ? EnumInfo<E>::Names[static_cast<std::size_t>(value)] : std::string_view();
}

/// The member name; a value that is no member gives its number in decimal.
template <NamedEnum E>
std::string ToString(E value) {
    if (IsDefined(value)) return std::string(NameOf(value));
    return std::to_string(static_cast<std::int32_t>(value));
}

/// The member whose name is exactly `name`, or none.
template <NamedEnum E>
constexpr std::optional<E> TryParse(std::string_view name) {
    for (std::size_t i = 0; i < EnumCount<E>(); ++i)
        if (EnumInfo<E>::Names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

namespace detail {
[[noreturn]] void ThrowEnumParseError(std::string_view typeName, std::string_view name);
void LogInvalidEnumValue(std::string_view typeName, std::string_view name);
}  // namespace detail

/// The member whose name is exactly `name`; otherwise throws an "ArgumentException" error
/// "Requested value '{name}' was not found.".
template <NamedEnum E>
E Parse(std::string_view name) {
    if (auto value = TryParse<E>(name)) return *value;
    detail::ThrowEnumParseError(EnumInfo<E>::TypeName, name);
}

/// Reads a stored key: the member named exactly `key`, or none after logging the error
/// "Invalid value for {TypeName} enum {key}" (the caller then skips the entry).
template <NamedEnum E>
std::optional<E> TryParseOrLog(std::string_view key) {
    auto value = TryParse<E>(key);
    if (!value) detail::LogInvalidEnumValue(EnumInfo<E>::TypeName, key);
    return value;
}

// clang-format off
#define OSTREVAN_LOCATION_MEMBERS(X) \
    X(Rainforest) X(Arctic) X(City) X(GreatBarrierReef) X(Serengeti) X(NewYorkCity) X(Galapagos) \
    X(Tahiti)
// clang-format on
/// The locations of the globe.
OSTREVAN_ENUM(Location, OSTREVAN_LOCATION_MEMBERS)

// clang-format off
#define OSTREVAN_HOTSPOT_MEMBERS(X) \
    X(Video1) X(Video2) X(Video3) X(Video4) X(Video5) X(Video6) X(Literacy) X(Numeracy) \
    X(Creativity) X(WordBank) X(Sentences) X(Comic1) X(Comic2) X(Pictures) X(MySchool) X(Video) \
    X(Animals) X(DotToDot) X(Colouring) X(Jigsaw) X(Soundboard) X(Quiz) X(Song) X(BeatTheClock) \
    X(DragAndDrop) X(MemoryCards) X(LetterTrace) X(RunnerGame) X(WheresQuorble)
// clang-format on
/// The activities a location can hold.
OSTREVAN_ENUM(Hotspot, OSTREVAN_HOTSPOT_MEMBERS)

// clang-format off
#define OSTREVAN_REWARD_TYPE_MEMBERS(X) \
    X(Badge) X(Card) X(Outfit) X(Stars) X(Tree)
// clang-format on
/// The kind of a reward; a reward carries one typed id of the matching kind.
OSTREVAN_ENUM(RewardType, OSTREVAN_REWARD_TYPE_MEMBERS)

// clang-format off
#define OSTREVAN_AUTH_STATUS_MEMBERS(X) \
    X(Pending) X(Authed) X(UnAuthed)
// clang-format on
/// The account state.
OSTREVAN_ENUM(AuthStatus, OSTREVAN_AUTH_STATUS_MEMBERS)

// clang-format off
#define OSTREVAN_AUTH_PROVIDER_MEMBERS(X) \
    X(None) X(Password) X(Google) X(Apple)
// clang-format on
/// The sign-in provider of the account.
OSTREVAN_ENUM(AuthProvider, OSTREVAN_AUTH_PROVIDER_MEMBERS)

// clang-format off
#define OSTREVAN_ENV_MEMBERS(X) \
    X(None) X(Development) X(Staging) X(Production)
// clang-format on
/// The backend environment.
OSTREVAN_ENUM(Env, OSTREVAN_ENV_MEMBERS)

// clang-format off
#define OSTREVAN_ACCOUNT_MODE_MEMBERS(X) \
    X(Home) X(School)
// clang-format on
/// Home or school account.
OSTREVAN_ENUM(AccountMode, OSTREVAN_ACCOUNT_MODE_MEMBERS)

// clang-format off
#define OSTREVAN_DLC_STATUS_MEMBERS(X) \
    X(Pending) X(Ready) X(Downloading) X(Complete)
// clang-format on
/// A location's content status.
OSTREVAN_ENUM(DlcStatus, OSTREVAN_DLC_STATUS_MEMBERS)

// clang-format off
#define OSTREVAN_SCENE_STATE_MEMBERS(X) \
    X(Exploring) X(Map) X(Intro) X(Modal)
// clang-format on
/// The state of a location scene.
OSTREVAN_ENUM(SceneState, OSTREVAN_SCENE_STATE_MEMBERS)

}  // namespace Ostrevan

/// Log lines format an enumeration by its member name (or its number when it is no member).
template <Ostrevan::NamedEnum E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(E value, FormatContext& ctx) const {
        const std::string text = Ostrevan::ToString(value);
        return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
    }
};
