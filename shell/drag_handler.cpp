/*
 * Lets a pointer carry an item and glides it to rest on release. The glide aims at local zero, so
 * whichever parent a drop has set by then decides where the item lands.
 */
#include "shell/drag_handler.h"

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

void DragHandler::Start() {
    // The parent at this moment stays home for good; later re-parenting does not change it.
    home = GetTransform().Parent();
    label = GetGameObject().GetComponentInChildren<platform::ui::Text>(true);
}

void DragHandler::Glide(std::function<void()> then) {
    auto tween = Tween::MoveLocal(GetGameObject(), platform::scene::Vector3::Zero(), GlideSeconds)
                     .SetEase(Ease::OutQuint);
    if (then) tween.SetOnComplete(std::move(then), GetLifetime());
}

void DragHandler::GoHome() {
    SetParentHome();
    Glide({});
}

void DragHandler::SetParentHome() {
    if (auto* parent = home.Get()) MoveUnder(*parent);
}

void DragHandler::MoveUnder(platform::scene::Transform& parent) {
    // A rectangle keeps its local position when re-parented; the item keeps its place on the screen.
    const platform::scene::Vector3 at = GetTransform().Position();
    GetTransform().SetParent(parent);
    GetTransform().SetPosition(at);
}

void DragHandler::OnBeginDrag(platform::ui::PointerEventData&) {
    // A text that still caught raycasts would lie between the pointer and the slot.
    if (label) label->SetRaycastTarget(false);
}

void DragHandler::OnDrag(platform::ui::PointerEventData& eventData) {
    const platform::scene::Vector2 at = eventData.Position();
    GetTransform().SetPosition(platform::scene::Vector3(at.x, at.y, GetTransform().Position().z));
}

void DragHandler::OnEndDrag(platform::ui::PointerEventData&) {
    if (label) label->SetRaycastTarget(true);
    Glide([this] {
        // Looked up when the glide ends, so a handler set during the glide still runs.
        if (OnDragComplete) OnDragComplete();
    });
}

}  // namespace Ostrevan
