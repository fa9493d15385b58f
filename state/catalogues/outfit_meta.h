#pragma once
// The fixed table of the 27 outfits a cub can wear: type, colour, display name, and whether it is free
// from the start (`Included`) or earned on the star ladder. Lookups hand out pointers into the table.

#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "state/enums.h"
#include "state/reward_ids.h"

namespace Ostrevan {

class Cub;

// clang-format off
#define OSTREVAN_OUTFIT_TYPE_MEMBERS(X) \
    X(Hoodie) X(Dungaree) X(Waiter) X(Safari) X(Inuit) X(Scuba) X(Tuxedo)
// clang-format on
/// The cut of an outfit; it chooses the avatar's body skin.
OSTREVAN_ENUM(OutfitType, OSTREVAN_OUTFIT_TYPE_MEMBERS)

// clang-format off
#define OSTREVAN_OUTFIT_COLOR_MEMBERS(X) \
    X(Yellow) X(Blue) X(Red) X(Green) X(Pink) X(SafariBrown) X(SafariPurple) X(SafariGreen) \
    X(InuitOrange) X(InuitBlue) X(InuitYellow) X(ScubaNavy) X(ScubaPink) X(ScubaAqua) X(TuxedoBlack) \
    X(TuxedoOrange) X(TuxedoBlue)
// clang-format on
/// The colour of an outfit; a cub's `OutfitColorIndex` holds one of these values.
OSTREVAN_ENUM(OutfitColor, OSTREVAN_OUTFIT_COLOR_MEMBERS)

class OutfitMeta {
public:
    constexpr OutfitMeta(Ostrevan::OutfitId outfitId, OutfitType type, OutfitColor color,
                         std::string_view name, bool included)
        : OutfitId(outfitId), Type(type), Color(color), Name(name), Included(included) {}

    Ostrevan::OutfitId OutfitId;
    OutfitType Type;
    OutfitColor Color;
    /// The display name ("Blue hoodie").
    std::string_view Name;
    /// Free from the start; otherwise earned as a ladder reward.
    bool Included;

    /// The avatar's body skin name of this outfit's type.
    std::string_view SkinName() const;

    /// Body skin name per outfit type (the waiter is skin 2, the dungarees skin 3).
    static std::span<const std::pair<OutfitType, std::string_view>> SkinNames();
    /// The body skin name of a type; empty for a value that is no member.
    static std::string_view SkinNameOf(OutfitType type);

    /// The 27 rows in ascending id order.
    static std::span<const OutfitMeta> Outfits();

    /// The row of that outfit; for an id with no row, the first row after logging the error
    /// "Find() Outfit not found {id}".
    static const OutfitMeta& Find(Ostrevan::OutfitId outfitId);
    /// The first row whose type's body skin name is exactly `skinName` and whose colour is `color`, or none.
    static const OutfitMeta* Find(std::string_view skinName, OutfitColor color);
    /// What a cub dressed in that body skin and outfit colour wears: `Find(skinName, color)`, or the first
    /// row (`HoodieBlue`) when nothing matches. The cub's own lookup is this with its `BodySkinName` and
    /// `OutfitColorIndex`.
    static const OutfitMeta& FindWorn(std::string_view bodySkinName, OutfitColor color);
    /// The six free rows, in table order.
    static std::vector<const OutfitMeta*> FindIncluded();
    /// The 21 earned rows, in table order.
    static std::vector<const OutfitMeta*> FindNotIncluded();
    /// The rows a cub may wear, in table order: the free ones and those `holdsOutfit` says the cub has
    /// earned (the cub passes its reward list's `HasOutfit`).
    static std::vector<const OutfitMeta*> FindValid(
        const std::function<bool(Ostrevan::OutfitId)>& holdsOutfit);
    /// What the cub wears: `FindWorn` of its body skin and outfit colour.
    static const OutfitMeta& Find(const Cub& cub);
    /// The rows the cub may wear: `FindValid` with its reward list's `HasOutfit`.
    static std::vector<const OutfitMeta*> FindValid(const Cub& cub);
};

}  // namespace Ostrevan
