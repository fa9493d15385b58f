/*
 * Holds two constant tables, one pairing outfit types with body skin names and one listing the
 * outfits, and answers lookups with linear scans over them. A cub's look arrives as a skin name
 * plus a colour; an outfit row stores no skin, so the name is derived from the row's type during
 * the search. Single-row lookups end at the first row or at null when nothing matches, while the
 * list lookups share one filter that keeps table order. Results point into static storage, so they
 * stay valid for the whole run and can be compared by address.
 */
#include "state/catalogues/outfit_meta.h"

#include <fmt/format.h>

#include <array>

#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

// Pairs are found by type, not by position: Waiter stands second here, while the enum declares
// Dungaree second. Indexing this array with the enum value would swap those two skins.
constexpr std::array<std::pair<OutfitType, std::string_view>, 7> skinNames{{
    {OutfitType::Hoodie, "Body/body1Outfit1"},
    {OutfitType::Waiter, "Body/body1Outfit2"},
    {OutfitType::Dungaree, "Body/body1Outfit3"},
    {OutfitType::Safari, "Body/safari"},
    {OutfitType::Inuit, "Body/inuit"},
    {OutfitType::Scuba, "Body/scuba"},
    {OutfitType::Tuxedo, "Body/tuxedo"},
}};

using Id = OutfitId;
using T = OutfitType;
using C = OutfitColor;

// The first row doubles as the fallback of the lookups. A type and colour pair must not repeat,
// because the search by skin and colour stops at its first match.
constexpr std::array<OutfitMeta, 27> outfits{{
    {Id::HoodieBlue, T::Hoodie, C::Blue, "Blue hoodie", true},
    {Id::HoodieYellow, T::Hoodie, C::Yellow, "Yellow hoodie", true},
    {Id::HoodiePink, T::Hoodie, C::Pink, "Pink hoodie", false},
    {Id::HoodieGreen, T::Hoodie, C::Green, "Green hoodie", false},
    {Id::HoodieRed, T::Hoodie, C::Red, "Red hoodie", false},
    {Id::DungareeBlue, T::Dungaree, C::Blue, "Blue dungarees", false},
    {Id::DungareeYellow, T::Dungaree, C::Yellow, "Yellow dungarees", false},
    {Id::DungareePink, T::Dungaree, C::Pink, "Pink dungarees", true},
    {Id::DungareeGreen, T::Dungaree, C::Green, "Green dungarees", true},
    {Id::DungareeRed, T::Dungaree, C::Red, "Red dungarees", false},
    {Id::WaiterBlue, T::Waiter, C::Blue, "Blue waiter", false},
    {Id::WaiterYellow, T::Waiter, C::Yellow, "Yellow waiter", true},
    {Id::WaiterPink, T::Waiter, C::Pink, "Pink waiter", false},
    {Id::WaiterGreen, T::Waiter, C::Green, "Green waiter", false},
    {Id::WaiterRed, T::Waiter, C::Red, "Red waiter", true},
    {Id::SafariBrown, T::Safari, C::SafariBrown, "Brown safari", false},
    {Id::SafariPurple, T::Safari, C::SafariPurple, "Purple safari", false},
    {Id::SafariGreen, T::Safari, C::SafariGreen, "Green safari", false},
    {Id::InuitOrange, T::Inuit, C::InuitOrange, "Orange inuit", false},
    {Id::InuitBlue, T::Inuit, C::InuitBlue, "Blue inuit", false},
    {Id::InuitYellow, T::Inuit, C::InuitYellow, "Yellow inuit", false},
    {Id::ScubaNavy, T::Scuba, C::ScubaNavy, "Navy scuba", false},
    {Id::ScubaPink, T::Scuba, C::ScubaPink, "Pink scuba", false},
    {Id::ScubaAqua, T::Scuba, C::ScubaAqua, "Aqua scuba", false},
    {Id::TuxedoBlack, T::Tuxedo, C::TuxedoBlack, "Black tuxedo", false},
    {Id::TuxedoOrange, T::Tuxedo, C::TuxedoOrange, "Orange tuxedo", false},
    {Id::TuxedoBlue, T::Tuxedo, C::TuxedoBlue, "Blue tuxedo", false},
}};

template <class Pred>
std::vector<const OutfitMeta*> Select(Pred keep) {
    std::vector<const OutfitMeta*> rows;
    // The loop variable must stay a reference: the address of a copy would dangle once the loop
    // moves on.
    for (const auto& row : outfits)
        if (keep(row)) rows.push_back(&row);
    return rows;
}

}  // namespace

std::string_view OutfitMeta::SkinName() const {
    return SkinNameOf(Type);
}

std::span<const std::pair<OutfitType, std::string_view>> OutfitMeta::SkinNames() {
    return skinNames;
}

std::string_view OutfitMeta::SkinNameOf(OutfitType type) {
    for (const auto& [t, name] : skinNames)
        if (t == type) return name;
    return {};
}

std::span<const OutfitMeta> OutfitMeta::Outfits() {
    return outfits;
}

const OutfitMeta& OutfitMeta::Find(Ostrevan::OutfitId outfitId) {
    for (const auto& row : outfits)
        if (row.OutfitId == outfitId) return row;
    Log::Error(fmt::format("Find() Outfit not found {}", outfitId));
    return outfits.front();
}

const OutfitMeta* OutfitMeta::Find(std::string_view skinName, OutfitColor color) {
    // Both parts are needed: "Body/body1Outfit2" with Yellow passes over the yellow hoodie and the
    // yellow dungarees, whose skins differ, before it reaches the yellow waiter.
    for (const auto& row : outfits)
        if (row.SkinName() == skinName && row.Color == color) return &row;
    return nullptr;
}

// A miss is silent here, unlike the lookup by id, which logs it.
const OutfitMeta& OutfitMeta::FindWorn(std::string_view bodySkinName, OutfitColor color) {
    const OutfitMeta* row = Find(bodySkinName, color);
    return row ? *row : outfits.front();
}

std::vector<const OutfitMeta*> OutfitMeta::FindIncluded() {
    return Select([](const OutfitMeta& row) { return row.Included; });
}

std::vector<const OutfitMeta*> OutfitMeta::FindNotIncluded() {
    return Select([](const OutfitMeta& row) { return !row.Included; });
}

std::vector<const OutfitMeta*> OutfitMeta::FindValid(
    const std::function<bool(Ostrevan::OutfitId)>& holdsOutfit) {
    // Free rows short-circuit, so the callback is asked only about earned ones. An empty function
    // counts as holding nothing; calling it would throw.
    return Select(
        [&](const OutfitMeta& row) { return row.Included || (holdsOutfit && holdsOutfit(row.OutfitId)); });
}

const OutfitMeta& OutfitMeta::Find(const Cub& cub) {
    // The index is cast without a range check; a value outside the enum equals no row's colour and
    // so ends at the first row.
    return FindWorn(cub.BodySkinName, static_cast<OutfitColor>(cub.OutfitColorIndex));
}

std::vector<const OutfitMeta*> OutfitMeta::FindValid(const Cub& cub) {
    // Capturing the cub by reference is enough, because the filter finishes before this call
    // returns.
    return FindValid([&cub](Ostrevan::OutfitId id) { return cub.Rewards.HasOutfit(id); });
}

}  // namespace Ostrevan
