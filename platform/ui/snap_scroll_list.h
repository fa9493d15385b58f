#pragma once
// SnapScrollList: a horizontal list of screens (pages) that snaps to one page at a time.
//
// - The pages are the children of Content (by default the list's child "Content"), placed side by side
//   one PageWidth apart (the list's own width unless set), page 0 at the list's centre when shown.
// - A drag moves the pages with the pointer (by its whole movement since the press); on release the list goes
// on to the neighbouring page the
//   drag moved toward once it moved SwipeFraction of a page, else back to the page it started from.
// - GoToScreen moves to a page; the content glides there (TransitionSpeed: the share of the remaining
//   distance covered per second, exponentially) unless asked to jump.
// - RemoveAllChildren and RemoveChild take pages out of the list and hand them back as roots of the
//   scene for the caller to destroy or reuse; AddChild appends a page.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class SnapScrollList : public scene::Component,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    scene::Handle<RectTransform> Content;
    float PageWidth = 0;
    float TransitionSpeed = 10;
    float SwipeFraction = 0.25f;

    /// The pages in order.
    std::vector<scene::GameObject*> ChildObjects() const;
    int ChildCount() const;
    void AddChild(scene::GameObject& child);
    /// The page at `index`, taken out of the list; null when there is none.
    scene::GameObject* RemoveChild(int index);
    std::vector<scene::GameObject*> RemoveAllChildren();
    void GoToScreen(int index, bool immediate = false);
    /// The page the list is going to (or resting on).
    int TargetPage() const { return target; }
    /// The page nearest to the centre now.
    int CurrentPage() const;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    RectTransform* ContentRect() const;
    float Width() const;
    void PlacePages();
    void SetContentX(float x);

    int target = 0;
    bool dragging = false;
    float dragStartX = 0;
    float pointerStartX = 0;
    int dragStartPage = 0;
};

}  // namespace platform::ui
