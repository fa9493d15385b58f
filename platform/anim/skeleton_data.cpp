/*
 * Copies catalog assets into SkeletonData objects and finds their skins, slots and animations by
 * scanning the vectors in order. Load asks the catalog before it looks at the cache, so a missing
 * name throws without leaving an entry behind. It then returns the cached object or builds one
 * through FromAsset and stores it. Pointers from the Find methods lead into the data's own vectors
 * and are valid only while the SkeletonData lives.
 */
#include "platform/anim/skeleton_data.h"

#include <algorithm>
#include <map>

#include "platform/core/run_context.h"

namespace platform::anim {

namespace {

/// Per-run cache of built skeleton data, keyed by asset name. An entry is rebuilt when the catalog's
/// asset for that name is another one (a label added or removed since).
struct SkeletonDataCache {
    struct Entry {
        const content::SkeletonAsset* source = nullptr;
        std::shared_ptr<const SkeletonData> data;
    };
    std::map<std::string, Entry, std::less<>> entries;
};

}  // namespace

// A negative duration becomes 0, so Duration() is never below zero.
Animation::Animation(std::string name, double duration, std::vector<EventData> events)
    : name(std::move(name)), duration(std::max(duration, 0.0)), events(std::move(events)) {
    // The stable sort keeps events with equal times in manifest order. "this->" is needed because
    // the parameter of the same name has already been moved from.
    std::stable_sort(this->events.begin(), this->events.end(),
                     [](const EventData& a, const EventData& b) { return a.Time < b.Time; });
}

const Animation& Animation::Empty() {
    static const Animation empty("<empty>", 0);
    return empty;
}

Skin::Skin(std::string name) : name(std::move(name)) {}

bool Skin::Contains(std::string_view part) const {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

void Skin::AddSkin(const Skin& other) {
    for (const std::string& part : other.parts)
        if (!Contains(part)) parts.push_back(part);
}

std::shared_ptr<const SkeletonData> SkeletonData::FromAsset(const content::SkeletonAsset& asset) {
    auto data = std::make_shared<SkeletonData>();
    data->name = asset.Name;
    for (const std::string& skinName : asset.Skins) {
        Skin skin(skinName);
        // Each data skin is its own single part, which is what AddSkin later copies into a
        // composed skin.
        skin.parts.push_back(skinName);
        data->skins.push_back(std::move(skin));
    }
    int index = 0;
    for (const content::SlotAsset& slot : asset.Slots)
        data->slots.push_back({slot.Name, index++, slot.Color});
    for (const content::AnimationAsset& a : asset.Animations) {
        std::vector<EventData> events;
        for (const content::AnimationEventAsset& e : a.Events) events.push_back({e.Name, e.Time});
        data->animations.emplace_back(a.Name, a.Duration, std::move(events));
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view name) {
    const content::SkeletonAsset& asset = content::AssetCatalog::Current().Skeleton(name);
    auto& cache = core::RunContext::Current().Get<SkeletonDataCache>();
    auto it = cache.entries.find(name);
    // Compares the asset's address, not its content: the same name with another asset object
    // misses here and is rebuilt.
    if (it != cache.entries.end() && it->second.source == &asset) return it->second.data;
    auto data = FromAsset(asset);
    // Replacing an entry does not disturb holders of the old data, since they share its ownership.
    cache.entries[std::string(name)] = {&asset, data};
    return data;
}

const Skin* SkeletonData::FindSkin(std::string_view skinName) const {
    // Without this check, a skin with an empty name in the data would be found.
    if (skinName.empty()) return nullptr;
    for (const Skin& s : skins)
        if (s.Name() == skinName) return &s;
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view slotName) const {
    for (const SlotData& s : slots)
        if (s.Name == slotName) return &s;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const Animation& a : animations)
        if (a.Name() == animationName) return &a;
    return nullptr;
}

}  // namespace platform::anim
