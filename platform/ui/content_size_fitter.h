#pragma once
// ContentSizeFitter: sizes its rectangle, on the axes it fits, to the preferred size of the layout group
// on the same object, at the end of every frame before the groups place their children (innermost
// fitters first, so a row of rows is sized from the inside out). The pivot decides which way it grows.

#include "platform/scene/component.h"

namespace platform::ui {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public scene::Component {
public:
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    /// Applies the preferred size now (the end of each frame does this).
    void Fit();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::ui
