#pragma once
// CubSkeleton: dresses the avatar skeleton on its own object (world or user-interface) as a cub's look:
// a composed skin "custom" (base + face + head + body, with the hat, hood head or helmet the body and
// `WearHelmet` call for) and three tints (hair, skin, outfit). Callers play the avatar animations
// themselves on track 0 of `AnimationState()`, which is usable once any initialising call has run.
//
// The explicit SetupCub raises the look's errors (an unknown head where a head map is consulted, a colour
// index outside its table) before the skeleton changes. SetupCub(cub) is the form for stored looks: a
// stored document or device file is outside input, so it logs such an error once and draws the cub with
// index 0 for a bad index and the first head for an unknown one, so one bad cub never breaks a screen.
//
// Slots and the base and face skins are looked up once per component: avatars are re-dressed on every
// change of a cub and tinted on every tap of the creator.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_state.h"
#include "platform/anim/skeleton.h"
#include "platform/scene/component.h"
#include "state/color.h"

namespace Ostrevan {

class Cub;
class OutfitMeta;

class CubSkeleton : public platform::scene::Component {
public:
    /// The avatar skeleton asset every cub is drawn from.
    static constexpr std::string_view SkeletonName = "Cub";

    static const std::array<Color32, 10> HairColors;
    static const std::array<Color32, 4> SkinColors;
    static const std::array<Color32, 17> OutfitColors;
    static const std::array<Color32, 17> OutfitColors2;

    /// One row of the head maps: a head skin and what it wears as a safari hat, as a helmet and as the
    /// hood head of an inuit body.
    struct HeadRow {
        std::string_view Head;
        std::string_view Hat;
        std::string_view Helmet;
        std::string_view Inuit;
    };
    /// The twelve heads in creator order ("Head/boy1".."Head/boy6", "Head/girl1".."Head/girl6").
    static std::span<const HeadRow> Heads();

    /// Wears the helmet of its head instead of the safari hat or the hood head.
    bool WearHelmet = false;

    /// The cub's look; a bad index or head is logged and drawn as index 0 or the first head.
    void SetupCub(const Cub& cub);
    /// Composes and tints; throws (before the skin changes) for a head outside the maps where a map is
    /// consulted and for a colour index outside its table.
    void SetupCub(std::string_view headSkinName, std::string_view bodySkinName, int hairColorIndex,
                  int skinColorIndex, int outfitColorIndex);

    /// SetHairColor, SetSkinColor, SetOutfitColor in that order, without recomposing.
    void ApplyColors(int hairColorIndex, int skinColorIndex, int outfitColorIndex);
    void SetHairColor(int index);
    void SetSkinColor(int index);
    /// The outfit group, the outfit 2 group, then the body's own group (safari, scuba or inuit).
    void SetOutfitColor(int index);
    static void SetSlotsColor(std::span<platform::anim::Slot* const> slots, const Color32& colour);

    /// Mirror the whole avatar; they need an earlier initialising call.
    void FaceLeft();
    void FaceRight();

    /// Every skin of the skeleton's data, in the data's order.
    std::vector<const platform::anim::Skin*> GetSkins();
    /// The face and the given head alone, standing in "buildStill".
    void SetupHead(const platform::anim::Skin& headSkin);
    /// The outfit's body skin alone, standing in "buildStill", tinted in the outfit's colour.
    void SetupBody(const OutfitMeta& outfit);

    /// The skeleton's animation state; null until an initialising call.
    platform::anim::AnimationState* AnimationState() { return state; }
    /// The skeleton; null until an initialising call.
    platform::anim::Skeleton* GetSkeleton() { return skeleton; }

private:
    using Slots = std::vector<platform::anim::Slot*>;

    void CheckInitialised();
    void ResetPose(const platform::anim::Skin& skin);

    platform::anim::Skeleton* skeleton = nullptr;
    platform::anim::AnimationState* state = nullptr;
    Slots hairSlots, skinSlots, outfitSlots, outfitSlots2, safariSlots2, scubaSlots, inuitSlots;
    const platform::anim::Skin* baseSkin = nullptr;
    const platform::anim::Skin* faceSkin = nullptr;
    std::string headSkin;
    std::string bodySkin;
    bool isInitialised = false;
};

}  // namespace Ostrevan
