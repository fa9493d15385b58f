/*
 * Builds a skeleton's slots from shared data and changes its skin, slot colours and pose on
 * request. A skin is worn as a copy, and a failed lookup throws before the assignment, so the old
 * skin stays on. The constructor fills the slot list once and later calls only look slots up or
 * reset them, which keeps slot pointers stable.
 */
#include "platform/anim/skeleton.h"

#include <string>

namespace platform::anim {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data(std::move(data)) {
    // The parameter of the same name has been moved from, so the member must be tested.
    if (!this->data) throw AnimationError("A skeleton needs skeleton data");
    slots.reserve(this->data->Slots().size());
    for (const SlotData& s : this->data->Slots()) slots.emplace_back(s);
}

void Skeleton::SetSkin(std::string_view name) {
    const Skin* found = data->FindSkin(name);
    if (!found)
        throw AnimationError("Skin not found: '" + std::string(name) + "' in skeleton '" + data->Name() +
                             "'");
    skin = *found;
}

void Skeleton::SetSkin(int index) {
    const auto skins = data->Skins();
    if (index < 0 || static_cast<std::size_t>(index) >= skins.size())
        throw AnimationError("Skin index " + std::to_string(index) + " is outside the " +
                             std::to_string(skins.size()) + " skins of skeleton '" + data->Name() + "'");
    skin = skins[static_cast<std::size_t>(index)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (Slot& s : slots)
        if (s.Name() == name) return &s;
    return nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (Slot& s : slots) s.SetToSetupPose();
}

const Animation* Skeleton::ShownOnTrack(int track) const {
    const Animation* shown = nullptr;
    // There is no early exit: with two layers on one track, the later one wins.
    for (const PoseLayer& layer : pose)
        if (layer.Track == track) shown = layer.Shown;
    return shown;
}

}  // namespace platform::anim
