#pragma once
// Layout groups place their active children (those with a rect transform) inside their own rectangle at
// the end of every frame, before the end-of-frame waits; children keep their own sizes (a grid gives
// each its cell size). Padding insets the rectangle; Spacing separates neighbours; ChildAlignment places
// the block of children in the space left over and each child across the main axis.
// - HorizontalLayoutGroup: left to right. VerticalLayoutGroup: top to bottom.
// - PreferredSize: the size that holds the children exactly (what a ContentSizeFitter applies).
// Children are placed by their local position; their anchors are left as they are.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/vector.h"
#include "platform/ui/text_anchor.h"

namespace platform::ui {

class RectTransform;

struct RectOffset {
    float Left = 0;
    float Right = 0;
    float Top = 0;
    float Bottom = 0;
};

class LayoutGroup : public scene::Component {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;

    virtual scene::Vector2 PreferredSize() const = 0;
    /// Places the children now (the end of each frame does this).
    virtual void Arrange() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The children it places, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform& Rect() const;
    /// Moves a child so its rectangle's lower-left corner is at `min` (parent space), when it is not
    /// there already.
    static void PlaceChild(RectTransform& child, scene::Vector2 min);
};

/// One implementation for both directions.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0;

    scene::Vector2 PreferredSize() const override;
    void Arrange() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical(vertical) {}

private:
    bool vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace platform::ui
