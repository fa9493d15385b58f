/*
 * Numbers the child stars on waking and uses those numbers to match them with the flags in the
 * location data. Bind stores the data and applies it to the stars, and a pickup travels back to
 * the same data through the callback. The show, hide and refresh calls go through the registered
 * instance and do nothing without one.
 */
#include "world/star_parent.h"

#include <algorithm>

#include "state/progress/location_data.h"
#include "world/star.h"

namespace Ostrevan {

void StarParent::Awake() {
    RegisterInstance(*this);
    stars.clear();
    int index = 0;
    for (Star* star : GetComponentsInChildren<Star>()) {
        star->InitStar(index++, [this](int collected) { HandleStarCollected(collected); });
        stars.emplace_back(star);
    }
}

void StarParent::Bind(LocationData& data) {
    // Only the address is kept, so the data must outlive its use here.
    locationData = &data;
    RefreshStars();
}

void StarParent::RefreshStars() {
    StarParent* inst = Instance();
    if (!inst || !inst->locationData) return;
    // Stars past the shorter list stay as they are: five stars with three flags update only 0 to
    // 2.
    const std::size_t n = std::min(inst->stars.size(), inst->locationData->Stars.size());
    for (std::size_t i = 0; i < n; ++i) {
        Star* star = inst->stars[i].Get();
        if (!star) continue;
        if (inst->locationData->Stars[i])
            star->Show();
        else
            star->Hide();
    }
}

void StarParent::HideStars() {
    if (StarParent* inst = Instance())
        for (const auto& star : inst->stars)
            if (star) star->Hide();
}

void StarParent::FadeInStars() {
    if (StarParent* inst = Instance())
        for (const auto& star : inst->stars)
            if (star) star->FadeIn(0);
}

void StarParent::ShowStars() {
    if (StarParent* inst = Instance())
        for (const auto& star : inst->stars)
            if (star) star->Show();
}

void StarParent::HandleStarCollected(int index) {
    if (locationData) locationData->OnStarCollected(index);
}

}  // namespace Ostrevan
