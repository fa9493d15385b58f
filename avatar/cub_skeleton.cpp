/*
 * Builds one skin from named parts, puts it on the skeleton and then tints groups of slots from
 * fixed colour tables. A stored cub goes through the explicit SetupCub as it is, then a second
 * time with replaced values if that throws. CheckInitialised caches the skeleton, its animation
 * state, the slot groups and two shared skins on first use. SetOutfitColor picks its last group by
 * `bodySkin`, so code that changes the body has to store that name before tinting. Tints come
 * after the return to the setup pose, so that the pose cannot put other colours over them.
 */
#include "avatar/cub_skeleton.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/outfit_meta.h"
#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

// The casts keep the low eight bits after each shift, and alpha is always 255. For 0xFE711D the
// red is 0xFE; the green shift leaves 0xFE71, which the cast cuts to 0x71; the blue is 0x1D.
constexpr Color32 Hex(std::uint32_t rgb) {
    return Color32{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb), 255};
}

constexpr std::string_view InuitBody = "Body/inuit";
constexpr std::string_view SafariBody = "Body/safari";
constexpr std::string_view ScubaBody = "Body/scuba";
constexpr std::string_view ScubaHat = "Hat/scuba";
constexpr std::string_view StillAnimation = "buildStill";

// Row 0 doubles as the fallback for a stored cub with an unknown head, so moving rows changes how
// such cubs look. The hood heads are not keys: "Head/inuit1" is a skin but has no row.
constexpr CubSkeleton::HeadRow heads[] = {
    {"Head/boy1", "Hat/safari1", "Hat/helmet1", "Head/inuit1"},
    {"Head/boy2", "Hat/safari1", "Hat/helmet1", "Head/inuit1"},
    {"Head/boy3", "Hat/safari2", "Hat/helmet2", "Head/inuit4"},
    {"Head/boy4", "Hat/safari1", "Hat/helmet1", "Head/inuit2"},
    {"Head/boy5", "Hat/safari3", "Hat/helmet3", "Head/inuit1"},
    {"Head/boy6", "Hat/safari4", "Hat/helmet4", "Head/inuit3"},
    {"Head/girl1", "Hat/safari5", "Hat/helmet5", "Head/inuit1"},
    {"Head/girl2", "Hat/safari5", "Hat/helmet5", "Head/inuit1"},
    {"Head/girl3", "Hat/safari1", "Hat/helmet1", "Head/inuit4"},
    {"Head/girl4", "Hat/safari1", "Hat/helmet1", "Head/inuit2"},
    {"Head/girl5", "Hat/safari6", "Hat/helmet6", "Head/inuit3"},
    {"Head/girl6", "Hat/safari7", "Hat/helmet7", "Head/inuit2"},
};

// The slot groups, in the order they are looked up and tinted.
constexpr std::string_view hairSlotNames[] = {"hairFront", "hairBack", "hairSideFront", "hairReverse",
                                              "hairReverseDetail"};
constexpr std::string_view skinSlotNames[] = {"headBase",     "earLeft",  "earLeftBack", "earRight",
                                              "earRightBack", "handLeft", "handRight"};
constexpr std::string_view outfitSlotNames[] = {
    "bodySelection", "outfitSelectionBack", "legUpperLeft",        "legLowerLeft", "legLowerLeftClosed",
    "legUpperRight", "legLowerRight",       "legLowerRightClosed", "armLeft",      "armLeftHalf",
    "armRight",      "armRightHalf",        "hairAccessory",       "hatSafari",    "tuxTie"};
constexpr std::string_view outfitSlot2Names[] = {"outfitSelection"};
constexpr std::string_view safariSlot2Names[] = {"safariBelt"};
// The belt is listed here and in `safariSlot2Names`. `bodySkin` equals one name at a time, so a
// scuba body makes it yellow, a safari body gives it the second outfit colour, and the two never
// compete.
constexpr std::string_view scubaSlotNames[] = {"scubaFlipperWalk",  "scubaFlipperWalk2", "scubaFlipperBack",
                                               "scubaFlipperBack2", "scubaFlipperFront", "scubaFlipperFront2",
                                               "scubaMaskSide",     "scubaMaskFront",    "safariBelt"};
constexpr std::string_view inuitSlotNames[] = {"inuitCoatFur", "inuitHoodSide", "inuitHoodBack",
                                               "inuitHoodFront"};

// A slot the asset lacks is skipped: the named ones are required of the asset, and a missing one must
// not stop the others from being tinted.
std::vector<platform::anim::Slot*> FindSlots(platform::anim::Skeleton& skeleton,
                                             std::span<const std::string_view> names) {
    std::vector<platform::anim::Slot*> found;
    found.reserve(names.size());
    for (std::string_view name : names)
        if (platform::anim::Slot* slot = skeleton.FindSlot(name)) found.push_back(slot);
    return found;
}

const CubSkeleton::HeadRow& HeadRowOf(std::string_view head, std::string_view map) {
    for (const auto& row : heads)
        if (row.Head == head) return row;
    throw platform::core::Exception(
        fmt::format("The given key '{}' was not present in the dictionary {}.", head, map), nullptr,
        "KeyNotFoundException");
}

template <std::size_t N>
const Color32& ColourAt(const std::array<Color32, N>& table, int index, std::string_view tableName) {
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        throw std::out_of_range(
            fmt::format("Colour index {} is outside {} (0 to {}).", index, tableName, N - 1));
    return table[static_cast<std::size_t>(index)];
}

bool IsHead(std::string_view name) {
    for (const auto& row : heads)
        if (row.Head == name) return true;
    return false;
}

int IndexOrZero(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size ? index : 0;
}

}  // namespace

const std::array<Color32, 10> CubSkeleton::HairColors = {
    Hex(0x444444), Hex(0x9A603B), Hex(0xFE711D), Hex(0xFDBE14), Hex(0x73E2FF),
    Hex(0x1872FD), Hex(0xFF91A8), Hex(0x901BE4), Hex(0x05F4C4), Hex(0x43C241)};

const std::array<Color32, 4> CubSkeleton::SkinColors = {Hex(0xE4BF9A), Hex(0xE5BF77), Hex(0xBD8740),
                                                        Hex(0x6D491A)};

const std::array<Color32, 17> CubSkeleton::OutfitColors = {
    Hex(0xFED521), Hex(0x24E1FC), Hex(0xF65507), Hex(0x01E35C), Hex(0xFFA0F6), Hex(0xDEB86F),
    Hex(0xCC00FF), Hex(0x00FF66), Hex(0xFE711D), Hex(0x00E3E3), Hex(0xFFA800), Hex(0x0049BB),
    Hex(0xFF00E7), Hex(0x00FFFF), Hex(0x444444), Hex(0xFE711D), Hex(0x24E1FC)};

// One index reads both outfit tables, so entry n here has to belong to entry n above. The explicit
// SetupCub checks the index against the first table alone before it draws; equal lengths are what
// keep the second lookup from throwing once the skin has changed.
const std::array<Color32, 17> CubSkeleton::OutfitColors2 = {
    Hex(0xF1AE00), Hex(0x2CA2D1), Hex(0xBF3700), Hex(0x00BA4A), Hex(0xCB60C1), Hex(0xAF864F),
    Hex(0xA004C7), Hex(0x00C951), Hex(0xEC4700), Hex(0x00FFFF), Hex(0xFAFF00), Hex(0x000000),
    Hex(0x000000), Hex(0x000000), Hex(0x888888), Hex(0xEC4700), Hex(0x2CA2D1)};

std::span<const CubSkeleton::HeadRow> CubSkeleton::Heads() {
    return heads;
}

void CubSkeleton::CheckInitialised() {
    if (isInitialised) return;
    auto* renderer = GetGameObject().GetComponent<platform::anim::SkeletonRenderer>();
    if (!renderer) throw platform::core::Exception("CubSkeleton needs a skeleton on its object");
    // Set after the check above, so a call made before the renderer is added throws and a later
    // one can still succeed.
    isInitialised = true;
    skeleton = &renderer->GetSkeleton();
    state = &renderer->GetAnimationState();
    hairSlots = FindSlots(*skeleton, hairSlotNames);
    skinSlots = FindSlots(*skeleton, skinSlotNames);
    outfitSlots = FindSlots(*skeleton, outfitSlotNames);
    outfitSlots2 = FindSlots(*skeleton, outfitSlot2Names);
    safariSlots2 = FindSlots(*skeleton, safariSlot2Names);
    scubaSlots = FindSlots(*skeleton, scubaSlotNames);
    inuitSlots = FindSlots(*skeleton, inuitSlotNames);
    baseSkin = skeleton->Data().FindSkin("baseSkeleton");
    faceSkin = skeleton->Data().FindSkin("face");
}

void CubSkeleton::SetupCub(const Cub& cub) {
    try {
        SetupCub(cub.HeadSkinName, cub.BodySkinName, cub.HairColorIndex, cub.SkinColorIndex,
                 cub.OutfitColorIndex);
        return;
    } catch (const std::exception& error) {
        Log::Error(fmt::format("CubSkeleton.SetupCub() {}: {}", cub.Name, error.what()));
    }
    // Each value is judged alone, so the good ones survive: head "Head/inuit4", hair 42, skin 2
    // and outfit 99 become "Head/boy1", 0, 2 and 0. The body goes through unchanged because an
    // unknown body raises nothing. This call stands outside the try, so an object without a
    // skeleton still throws to the caller.
    SetupCub(IsHead(cub.HeadSkinName) ? std::string_view(cub.HeadSkinName) : heads[0].Head, cub.BodySkinName,
             IndexOrZero(cub.HairColorIndex, HairColors.size()),
             IndexOrZero(cub.SkinColorIndex, SkinColors.size()),
             IndexOrZero(cub.OutfitColorIndex, OutfitColors.size()));
}

void CubSkeleton::SetupCub(std::string_view headSkinName, std::string_view bodySkinName, int hairColorIndex,
                           int skinColorIndex, int outfitColorIndex) {
    if (!GetGameObject().ActiveInHierarchy())
        platform::core::RunContext::Current().Log().Warning(
            "CubSkeleton: the skeleton's object must be active to work on iOS");
    CheckInitialised();

    // Every error is raised before the skeleton changes, so a refused look leaves the last one drawn.
    const Color32& hair = ColourAt(HairColors, hairColorIndex, "HairColors");
    const Color32& skinColour = ColourAt(SkinColors, skinColorIndex, "SkinColors");
    // Called for its throw alone: SetOutfitColor looks the index up again at the end, but by then
    // the skin has changed.
    ColourAt(OutfitColors, outfitColorIndex, "OutfitColors");

    const auto& data = skeleton->Data();
    const platform::anim::Skin* head = data.FindSkin(headSkinName);
    const platform::anim::Skin* body = data.FindSkin(bodySkinName);
    platform::anim::Skin custom("custom");
    if (baseSkin) custom.AddSkin(*baseSkin);
    if (faceSkin) custom.AddSkin(*faceSkin);
    // With either skin missing neither is worn and no head map is consulted, so an unknown head
    // such as "Head/robot" gives base and face without an error.
    if (head && body) {
        const std::string_view bodyName = body->Name();
        const platform::anim::Skin* wornHead = head;
        std::vector<std::string_view> extras;
        // The hood head takes the place of the head, while a helmet is added to it. "Head/boy3" on
        // the inuit body wears "Head/inuit4"; with `WearHelmet` it stays "Head/boy3" and gains
        // "Hat/helmet2".
        if (bodyName == InuitBody && !WearHelmet)
            wornHead = data.FindSkin(HeadRowOf(headSkinName, "inuitSkinNames").Inuit);
        if (bodyName == SafariBody && !WearHelmet)
            extras.push_back(HeadRowOf(headSkinName, "hatSkinNames").Hat);
        if (bodyName == ScubaBody) extras.push_back(ScubaHat);
        if (WearHelmet) extras.push_back(HeadRowOf(headSkinName, "helmetSkinNames").Helmet);
        if (wornHead) custom.AddSkin(*wornHead);
        custom.AddSkin(*body);
        for (std::string_view extra : extras)
            if (const platform::anim::Skin* skin = data.FindSkin(extra)) custom.AddSkin(*skin);
    }

    headSkin = head ? head->Name() : std::string();
    bodySkin = body ? body->Name() : std::string();
    // From here on the skeleton changes, so a check that can refuse the look belongs above. No
    // animation is set, so the entry on track 0 keeps running from its present time.
    skeleton->SetSkin(custom);
    skeleton->SetSlotsToSetupPose();
    // The running animation's attachments show at once, not on the next frame.
    state->Apply(*skeleton);

    SetSlotsColor(hairSlots, hair);
    SetSlotsColor(skinSlots, skinColour);
    SetOutfitColor(outfitColorIndex);
}

void CubSkeleton::ApplyColors(int hairColorIndex, int skinColorIndex, int outfitColorIndex) {
    SetHairColor(hairColorIndex);
    SetSkinColor(skinColorIndex);
    SetOutfitColor(outfitColorIndex);
}

void CubSkeleton::SetHairColor(int index) {
    CheckInitialised();
    SetSlotsColor(hairSlots, ColourAt(HairColors, index, "HairColors"));
}

void CubSkeleton::SetSkinColor(int index) {
    CheckInitialised();
    SetSlotsColor(skinSlots, ColourAt(SkinColors, index, "SkinColors"));
}

void CubSkeleton::SetOutfitColor(int index) {
    CheckInitialised();
    const Color32& first = ColourAt(OutfitColors, index, "OutfitColors");
    const Color32& second = ColourAt(OutfitColors2, index, "OutfitColors2");
    SetSlotsColor(outfitSlots, first);
    SetSlotsColor(outfitSlots2, second);
    if (bodySkin.empty()) return;
    // At most one of these matches. Outfit 7 on a safari body gives the belt 0x00C951; a scuba
    // body is yellow whatever the index; a body such as "Body/tuxedo" matches none.
    if (bodySkin == SafariBody) SetSlotsColor(safariSlots2, second);
    if (bodySkin == ScubaBody) SetSlotsColor(scubaSlots, Colors::Yellow);
    if (bodySkin == InuitBody) SetSlotsColor(inuitSlots, second);
}

// Static and free of the component's state, so it works on slots of another skeleton too. The
// pointers are used unchecked; FindSlots has left out the null ones.
void CubSkeleton::SetSlotsColor(std::span<platform::anim::Slot* const> slots, const Color32& colour) {
    const Color tint = colour.ToColor();
    for (platform::anim::Slot* slot : slots) slot->SetColor({tint.r, tint.g, tint.b, tint.a});
}

// Sets the scale instead of negating it, so a second call changes nothing. Before initialisation
// the call has no effect and is not remembered.
void CubSkeleton::FaceLeft() {
    if (skeleton) skeleton->SetScaleX(-1);
}

void CubSkeleton::FaceRight() {
    if (skeleton) skeleton->SetScaleX(1);
}

std::vector<const platform::anim::Skin*> CubSkeleton::GetSkins() {
    CheckInitialised();
    std::vector<const platform::anim::Skin*> skins;
    for (const auto& skin : skeleton->Data().Skins()) skins.push_back(&skin);
    return skins;
}

// Applies no tint, so SetHairColor and SetSkinColor belong after it. `bodySkin` is left alone and
// still steers a later SetOutfitColor.
void CubSkeleton::SetupHead(const platform::anim::Skin& head) {
    CheckInitialised();
    platform::anim::Skin custom("custom");
    if (faceSkin) custom.AddSkin(*faceSkin);
    custom.AddSkin(head);
    ResetPose(custom);
}

void CubSkeleton::SetupBody(const OutfitMeta& outfit) {
    CheckInitialised();
    const platform::anim::Skin* body = skeleton->Data().FindSkin(outfit.SkinName());
    // Stored before SetOutfitColor runs, which is how a scuba card gets its yellow flippers. A
    // missing skin clears the name and shows an empty skin.
    bodySkin = body ? body->Name() : std::string();
    if (body)
        ResetPose(*body);
    else
        ResetPose(platform::anim::Skin("custom"));
    SetOutfitColor(static_cast<int>(outfit.Color));
}

// Unlike the explicit SetupCub this replaces the animation on track 0, with no loop. Callers must
// have run CheckInitialised, since both pointers are used unchecked.
void CubSkeleton::ResetPose(const platform::anim::Skin& skin) {
    skeleton->SetSkin(skin);
    skeleton->SetSlotsToSetupPose();
    state->SetAnimation(0, StillAnimation, false);
}

}  // namespace Ostrevan
