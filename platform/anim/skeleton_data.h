#pragma once
// Skeleton data: what one skeleton asset of the manifest holds (skins, slots with their setup colours,
// animations with their durations and keyed events), as immutable values shared by every skeleton drawn
// from it. SkeletonData::Load reads the current run's asset catalog once per asset and caches the result
// in the run context; a missing asset throws content::AssetError, so a scene that names one fails when it
// is built.
//
// A Skin is a named set of data skins ("parts"): each skin of the data is made of itself alone, and a
// composed skin ("custom" = base + face + head + body) lists the parts added to it, each once, in the
// order they were added. The stand-in has no attachments: which parts a skeleton wears is what it shows.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/asset_catalog.h"
#include "platform/core/error.h"

namespace platform::anim {

/// RGBA colour, components 0..1.
using Color = content::Rgba;

/// A misuse of the animation runtime (an unknown animation or skin, a bad track index).
class AnimationError : public core::Exception {
public:
    explicit AnimationError(std::string message)
        : core::Exception(std::move(message), nullptr, "AnimationError") {}
};

/// One keyed event of an animation: its name and its time in seconds from the animation's start.
struct EventData {
    std::string Name;
    double Time = 0;
};

/// One animation: a name, a duration in seconds and keyed events in time order.
class Animation {
public:
    Animation(std::string name, double duration, std::vector<EventData> events = {});

    const std::string& Name() const { return name; }
    double Duration() const { return duration; }
    std::span<const EventData> Events() const { return events; }

    /// The empty animation ("<empty>", no duration, no events) that SetEmptyAnimation plays.
    static const Animation& Empty();

private:
    std::string name;
    double duration = 0;
    std::vector<EventData> events;
};

/// One slot of the data: its name, its index in the slot list and its setup colour.
struct SlotData {
    std::string Name;
    int Index = 0;
    Color SetupColor;
};

/// A named set of data skins (see the header comment).
class Skin {
public:
    explicit Skin(std::string name);

    const std::string& Name() const { return name; }
    /// The data skins this skin is made of, in the order they were added, each once.
    const std::vector<std::string>& Parts() const { return parts; }
    bool Contains(std::string_view part) const;
    /// Adds the parts of `other` that this skin does not hold yet.
    void AddSkin(const Skin& other);
    void Clear() { parts.clear(); }

private:
    friend class SkeletonData;
    std::string name;
    std::vector<std::string> parts;
};

class SkeletonData {
public:
    /// Immutable data built from one manifest entry.
    static std::shared_ptr<const SkeletonData> FromAsset(const content::SkeletonAsset& asset);
    /// The named skeleton of the current run's asset catalog (cached per run); throws content::AssetError
    /// ("Missing skeleton 'Cub'") when the catalog lacks it.
    static std::shared_ptr<const SkeletonData> Load(std::string_view name);

    const std::string& Name() const { return name; }
    /// The data's skins in manifest order.
    std::span<const Skin> Skins() const { return skins; }
    /// The skin of that name, or null (an empty name finds nothing).
    const Skin* FindSkin(std::string_view skinName) const;
    std::span<const SlotData> Slots() const { return slots; }
    const SlotData* FindSlot(std::string_view slotName) const;
    std::span<const Animation> Animations() const { return animations; }
    const Animation* FindAnimation(std::string_view animationName) const;

private:
    std::string name;
    std::vector<Skin> skins;
    std::vector<SlotData> slots;
    std::vector<Animation> animations;
};

}  // namespace platform::anim
