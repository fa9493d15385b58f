#pragma once
// RectMask2D: clips everything under its object to its own rectangle: nothing outside it is drawn or
// takes pointer hits (a scroll view's viewport, a card's picture window). Masks nest: a point must lie
// inside every enabled mask above a graphic.

#include "platform/scene/component.h"

namespace platform::ui {

class RectMask2D : public scene::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::ui
