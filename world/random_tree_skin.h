#pragma once
// RandomTreeSkin: a tree that, when its object is set up, wears one of the first six skins of its
// skeleton's data (the first included), drawn from the run's random source, with the slots back in
// their setup pose. A skeleton with fewer skins draws among those it has; one without a skeleton or
// without skins is logged and left as it is. One class, registered as "Ostrevan::RandomTreeSkin".

#include <optional>
#include <span>
#include <string_view>

#include "platform/scene/component.h"
#include "state/enums.h"
#include "world/family.h"

namespace Ostrevan {

/// One tree class.
struct RandomTreeSkinRow {
    /// "Ostrevan::{Class}".
    std::string_view ClassName;
    /// None: the class sits in no location's namespace.
    std::optional<Ostrevan::Location> Location;
    /// The class's name for its skeleton ("tree"), used in its messages.
    std::string_view SkeletonField;
    /// The skeleton asset the scene gives the tree.
    std::string_view SkeletonName;
    /// The skin is drawn from the first `SkinChoices` of the list.
    int SkinChoices;
};

class RandomTreeSkin : public platform::scene::Component {
public:
    explicit RandomTreeSkin(const RandomTreeSkinRow& row) : row(row) {}

    /// The table, one row per class.
    static std::span<const RandomTreeSkinRow> Rows();
    /// The registry entries of the table.
    static std::span<const FamilyClass> Classes();

    const RandomTreeSkinRow& Row() const { return row; }
    /// The index of the skin worn, none when none was drawn.
    std::optional<int> SkinIndex() const { return skinIndex; }

protected:
    void Awake() override;

private:
    const RandomTreeSkinRow& row;
    std::optional<int> skinIndex;
};

}  // namespace Ostrevan
