#pragma once
// Skeleton: one drawn instance of skeleton data. It wears a skin (a set of data skins), has slots with
// tint colours that start at their setup colours, a whole-skeleton colour, a scale whose negative x
// mirrors it horizontally, and the pose its animation state applied last (which animations show on which
// track, at what time and weight). The renderer draws the slots in their tints, the worn skin parts and
// the pose; tests read the same values.
//
// Slots are created with the skeleton and never move, so a Slot* found once stays valid for the
// skeleton's life.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton_data.h"

namespace platform::anim {

/// One slot: its data and its current tint.
class Slot {
public:
    explicit Slot(const SlotData& data) : data(&data), color(data.SetupColor) {}

    const SlotData& Data() const { return *data; }
    const std::string& Name() const { return data->Name; }
    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    /// Back to the setup colour.
    void SetToSetupPose() { color = data->SetupColor; }

private:
    const SlotData* data;
    Color color;
};

/// One layer of the applied pose: an animation on a track, its time within the animation (seconds) and
/// its weight (1 unless it is mixing in or out).
struct PoseLayer {
    int Track = 0;
    const Animation* Shown = nullptr;
    float Time = 0;
    float Alpha = 1;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& SharedData() const { return data; }

    // ---- skin ----
    /// The skin worn, or null.
    const Skin* GetSkin() const { return skin ? &*skin : nullptr; }
    /// Wears a copy of `value` (a data skin or a composed one).
    void SetSkin(const Skin& value) { skin = value; }
    /// Wears the data's skin of that name; throws AnimationError when the data has none.
    void SetSkin(std::string_view name);
    /// Wears the data's skin at that index of its skin list; throws AnimationError when out of range.
    void SetSkin(int index);
    void ClearSkin() { skin.reset(); }

    // ---- slots ----
    std::span<Slot> Slots() { return slots; }
    std::span<const Slot> Slots() const { return slots; }
    /// The slot of that name, or null.
    Slot* FindSlot(std::string_view name);

    // ---- setup pose ----
    /// Bones and slots back to the setup pose.
    void SetToSetupPose();
    /// Clears the applied pose (the stand-in's bones).
    void SetBonesToSetupPose() { pose.clear(); }
    /// Every slot back to its setup colour.
    void SetSlotsToSetupPose();

    // ---- whole-skeleton appearance ----
    float ScaleX() const { return scaleX; }
    void SetScaleX(float value) { scaleX = value; }
    float ScaleY() const { return scaleY; }
    void SetScaleY(float value) { scaleY = value; }
    /// True while ScaleX is negative (mirrored horizontally).
    bool IsFlippedX() const { return scaleX < 0; }
    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }

    // ---- pose ----
    std::span<const PoseLayer> Pose() const { return pose; }
    /// The animation shown on a track by the last apply (the one mixing in when two are), or null.
    const Animation* ShownOnTrack(int track) const;

private:
    friend class AnimationState;

    std::shared_ptr<const SkeletonData> data;
    std::optional<Skin> skin;
    std::vector<Slot> slots;
    std::vector<PoseLayer> pose;
    float scaleX = 1;
    float scaleY = 1;
    Color color;
};

}  // namespace platform::anim
