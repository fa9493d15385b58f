/*
 * Lays pages out in a row inside a content rectangle and shows one by sliding that rectangle
 * sideways. Page p is in place when the content's local x is -p times the page width. Navigation
 * and finished drags only choose a target page, and LateUpdate then glides the content toward it.
 * While a drag is on, the pointer sets the content's x instead and the glide waits.
 */
#include "platform/ui/snap_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_context.h"
#include "platform/ui/rect_utility.h"

namespace platform::ui {

// A Content that is already set is kept. If no child is found either, the list acts as empty.
void SnapScrollList::Awake() {
    if (!Content.Get())
        if (scene::Transform* found = GetTransform().Find("Content"))
            Content = RectTransform::Find(found->GetGameObject());
}

RectTransform* SnapScrollList::ContentRect() const {
    return Content.Get();
}

// Can be 0 when PageWidth is unset, so code that divides by it checks first.
float SnapScrollList::Width() const {
    if (PageWidth > 0) return PageWidth;
    const auto* own = RectTransform::Find(GetGameObject());
    return own ? own->Width() : 0;
}

std::vector<scene::GameObject*> SnapScrollList::ChildObjects() const {
    std::vector<scene::GameObject*> out;
    if (const RectTransform* content = ContentRect())
        for (std::size_t i = 0; i < content->ChildCount(); ++i)
            out.push_back(&content->GetChild(i).GetGameObject());
    return out;
}

int SnapScrollList::ChildCount() const {
    const RectTransform* content = ContentRect();
    return content ? static_cast<int>(content->ChildCount()) : 0;
}

void SnapScrollList::PlacePages() {
    const float width = Width();
    const std::vector<scene::GameObject*> pages = ChildObjects();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        scene::Transform& t = pages[i]->GetTransform();
        const scene::Vector3 local = t.LocalPosition();
        const float x = static_cast<float>(i) * width;
        // Only x is managed here; a page keeps its own y and z.
        if (local.x != x) t.SetLocalPosition({x, local.y, local.z});
    }
}

void SnapScrollList::SetContentX(float x) {
    RectTransform* content = ContentRect();
    if (!content) return;
    const scene::Vector3 local = content->LocalPosition();
    if (local.x != x) content->SetLocalPosition({x, local.y, local.z});
}

void SnapScrollList::AddChild(scene::GameObject& child) {
    RectTransform* content = ContentRect();
    if (!content) return;
    child.SetParent(*content, false);
    PlacePages();
}

scene::GameObject* SnapScrollList::RemoveChild(int index) {
    const std::vector<scene::GameObject*> pages = ChildObjects();
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    scene::GameObject* page = pages[static_cast<std::size_t>(index)];
    page->SetParent(nullptr);
    PlacePages();
    // The count has just dropped, so the target may lie past the end: with three pages and target
    // 2, removing one leaves target 1.
    target = std::clamp(target, 0, std::max(ChildCount() - 1, 0));
    return page;
}

std::vector<scene::GameObject*> SnapScrollList::RemoveAllChildren() {
    // A copy of the child list, because detaching a page changes the content's children during the
    // loop.
    std::vector<scene::GameObject*> pages = ChildObjects();
    for (scene::GameObject* page : pages) page->SetParent(nullptr);
    target = 0;
    SetContentX(0);
    return pages;
}

void SnapScrollList::GoToScreen(int index, bool immediate) {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs a bound no
    // lower than the first.
    target = std::clamp(index, 0, std::max(ChildCount() - 1, 0));
    if (immediate) SetContentX(-static_cast<float>(target) * Width());
}

int SnapScrollList::CurrentPage() const {
    const RectTransform* content = ContentRect();
    const float width = Width();
    if (!content || width <= 0) return 0;
    // Rounds to the nearest page: at width 600, x = -700 gives 1.17 and so page 1.
    const int page = static_cast<int>(std::lround(-content->LocalPosition().x / width));
    return std::clamp(page, 0, std::max(ChildCount() - 1, 0));
}

void SnapScrollList::LateUpdate() {
    // Done every frame, even during a drag, so pages line up again after a change of width or
    // children.
    PlacePages();
    RectTransform* content = ContentRect();
    if (!content || dragging) return;
    const float goal = -static_cast<float>(target) * Width();
    const float x = content->LocalPosition().x;
    if (x == goal) return;
    const float dt = core::RunContext::Current().Loop().DeltaTime();
    // Exponential easing makes the progress independent of frame rate: two steps of dt cover the
    // same distance as one of twice the length. At speed 10 and dt 0.1, about 63% of the remaining
    // distance is covered.
    const float next = x + (goal - x) * std::min(1.f, 1.f - std::exp(-TransitionSpeed * dt));
    // Easing only approaches the goal, so the last half unit is jumped; the equality test above
    // then ends the glide.
    SetContentX(std::fabs(goal - next) < 0.5f ? goal : next);
}

void SnapScrollList::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = ContentRect();
    const auto* own = RectTransform::Find(GetGameObject());
    if (!content || !own) return;
    // Measured in the list's own rectangle, since the content moves under the pointer during the
    // drag.
    const auto local =
        ScreenPointToLocalPointInRectangle(*own, eventData.PressPosition(), eventData.PressEventCamera());
    if (!local) return;
    dragging = true;
    dragStartX = content->LocalPosition().x;
    pointerStartX = local->x;
    // The nearest page, not the target, because a drag can interrupt a glide between pages.
    dragStartPage = CurrentPage();
}

void SnapScrollList::OnDrag(PointerEventData& eventData) {
    const auto* own = RectTransform::Find(GetGameObject());
    if (!dragging || !own) return;
    const auto local =
        ScreenPointToLocalPointInRectangle(*own, eventData.Position(), eventData.PressEventCamera());
    if (!local) return;
    // The content's x when the last page is in place; 0 is the first page's, so a drag cannot go
    // beyond either end.
    const float lowest = -static_cast<float>(std::max(ChildCount() - 1, 0)) * Width();
    SetContentX(std::clamp(dragStartX + local->x - pointerStartX, lowest, 0.f));
}

void SnapScrollList::OnEndDrag(PointerEventData&) {
    if (!dragging) return;
    // Cleared before the checks below, so an early return cannot leave the glide suspended.
    dragging = false;
    const RectTransform* content = ContentRect();
    const float width = Width();
    if (!content || width <= 0) return;
    const float position = -content->LocalPosition().x / width;
    const float moved = position - static_cast<float>(dragStartPage);
    int page = dragStartPage;
    // Whole pages passed count, and a further one once SwipeFraction of it is covered. From page 0
    // with a fraction of 0.25, position 1.2 gives floor(1.95) = 1 and position 2.3 gives
    // floor(3.05) = 3.
    if (moved >= SwipeFraction)
        page = static_cast<int>(std::floor(position + 1 - SwipeFraction));
    else if (moved <= -SwipeFraction)
        page = static_cast<int>(std::ceil(position - 1 + SwipeFraction));
    GoToScreen(page);
}

}  // namespace platform::ui
