/*
 * Moves a map strip behind a round mask and fits the pins on it to the mask's edge. Awake measures
 * the picture and the mask once and gathers the pins; each physics step then uses these values.
 * The strip moves first, so pins are sized from where they stand after the move. The haze is
 * started once, in Start, and needs no further work here.
 */
#include "world/earth_card.h"

#include <algorithm>

#include "avatar/location_card.h"
#include "globe/globe_face.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "shell/find_child.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::scene::Transform;
using platform::scene::Vector3;

namespace {

float WidthOf(const Transform* transform) {
    // A missing object or one without a rect counts as width 0, so Awake needs no checks of its
    // own.
    const auto* rect = transform ? platform::ui::RectTransform::Find(transform->GetGameObject()) : nullptr;
    return rect ? rect->Width() : 0;
}

void Collect(Transform& transform, std::vector<platform::scene::Handle<Transform>>& into) {
    into.emplace_back(&transform);
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) Collect(transform.GetChild(i), into);
}

}  // namespace

void EarthCard::Awake() {
    const Transform& root = GetTransform();
    content = root.Find("Mask/Content");
    imageWidth = content ? WidthOf(content->Find("Image1")) : 0;
    maskRadius = WidthOf(root.Find("Mask")) / 2;
    if (Transform* strip = content.Get())
        if (Transform* holder = strip->Find("Pins")) Collect(*holder, pins);
}

void EarthCard::Start() {
    if (platform::scene::GameObject* haze = FindChild(GetTransform(), "Haze")) GlobeFace::StartHaze(*haze);
}

void EarthCard::SetScale() {
    // A screen scale of 0.4 is raised to 0.6, while 1.2 stays as it is.
    const float s = std::max(Utils::GetScale(0), MinScale);
    GetTransform().SetLocalScale(Vector3(s, s, s));
}

void EarthCard::FixedUpdate() {
    if (Transform* strip = content.Get()) LocationCard::ScrollStrip(*strip, imageWidth, Speed);
    // Taken anew each step, since pin distances are in world units and the card's scale can
    // change.
    const float radius = maskRadius * GetTransform().LossyScale().x;
    const Vector3 centre = GetTransform().Position();
    for (const auto& handle : pins) {
        Transform* pin = handle.Get();
        // The list also holds "Pins" itself and the parts inside each pin. Only direct children
        // are scaled; otherwise nested parts would shrink twice.
        if (!pin || !pin->Parent() || pin->Parent()->GetGameObject().Name() != "Pins") continue;
        const Vector3 offset = pin->Position() - centre;
        const float d2 = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
        const float k = GlobeFace::RimFactor(d2, radius);
        pin->SetLocalScale(Vector3(k, k, k));
        // A hidden pin stays in the list and is measured on, so it reappears when the map brings
        // it back inside.
        pin->GetGameObject().SetActive(d2 < radius * radius);
    }
}

}  // namespace Ostrevan
