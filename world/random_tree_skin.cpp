/*
 * Hands a table row's names and skin count to the shared skeleton helpers when a tree wakes, and
 * exposes the table together with the registry entries built from it.
 */
#include "world/random_tree_skin.h"

#include <array>

#include "platform/anim/skeleton_renderer.h"
#include "world/prop_skeletons.h"

namespace Ostrevan {
namespace {

constexpr std::array<RandomTreeSkinRow, 1> rows{{
    {"Ostrevan::RandomTreeSkin", std::nullopt, "tree", "RainforestTree", 6},
}};

constexpr auto classes = FamilyClasses<RandomTreeSkin, rows>("RandomTreeSkin");

}  // namespace

std::span<const RandomTreeSkinRow> RandomTreeSkin::Rows() {
    return rows;
}

std::span<const FamilyClass> RandomTreeSkin::Classes() {
    return classes;
}

void RandomTreeSkin::Awake() {
    const auto tree = PropSkeletons::Take(*this, "", row.ClassName, row.SkeletonField);
    // skinIndex stays empty when there is no skeleton or no skin to draw.
    if (tree) skinIndex = PropSkeletons::WearRandomSkin(*tree, row.ClassName, 0, row.SkinChoices);
}

}  // namespace Ostrevan
