#pragma once
// Mask: clips everything under its object to the shape of the object's Image (Image::GetOutline): the
// placeholder art's rounded rectangle, or the ellipse of a round sprite; without an Image, to its
// rectangle. Nothing outside the shape is drawn or takes pointer hits (the globe's face, round
// portraits). ShowMaskGraphic false hides the mask's own image, which still clips and still takes hits.
// Masks nest, with each other and with RectMask2D: a point must lie inside every enabled mask above it.

#include "platform/scene/component.h"
#include "platform/ui/outline.h"

namespace platform::ui {

class Image;

class Mask : public scene::Component {
public:
    /// Whether the mask's own image is drawn.
    bool ShowMaskGraphic = true;

    /// The image whose shape clips, or null.
    const Image* MaskGraphic() const;
    /// The shape clipped to, in the rectangle's local units.
    Outline Shape() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform::ui
