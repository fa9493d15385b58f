#pragma once
// Image: a sprite drawn in its rectangle, tinted by its colour.
//
// - The sprite is named as in the asset manifests; naming one that no manifest holds throws AssetError at
//   once, so a scene that refers to a missing sprite fails while it is built.
// - Filled images show a part of the sprite: Horizontal (origin Left or Right) and Vertical (Bottom or
//   Top) fill a strip of FillAmount of the width or height from the origin edge; Radial360 fills a fan
//   about the centre starting from the origin direction (Bottom, Right, Top, Left); Radial180 fills a
//   half-fan about the middle of the origin edge (Bottom, Left, Top, Right) starting from the side a
//   quarter turn counter-clockwise of the inward direction when clockwise (the other side otherwise).
//   Fans turn clockwise unless FillClockwise is false. Angles are taken in the rectangle's normalised
//   space. Filling changes only what is drawn, not where the image takes hits.
// - The art's outline (GetOutline) is the rectangle without a sprite, the placeholder art's rectangle with
//   corners rounded by PlaceholderCornerRadius, or the ellipse inscribed in the rectangle for a sprite whose
//   manifest entry says it is round. Drawing and masks follow it; hits do not (see the alpha threshold).
// - AlphaHitTestMinimumThreshold above 0 makes the image take hits only where its sprite's alpha mask
//   is at least that opaque; a sprite without a mask counts as opaque.

#include <string>
#include <string_view>

#include "platform/content/asset_catalog.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"

namespace platform::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial180, Radial360 };

/// Fill origins of each method (the values FillOrigin takes).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    /// The sprite's name; empty for none.
    const std::string& Sprite() const { return sprite; }
    /// Throws content::AssetError when no manifest holds the sprite; an empty name clears it.
    void SetSprite(std::string_view name);
    /// The sprite's asset, or null without one.
    const content::SpriteAsset* SpriteAsset() const;
    /// Sizes the rectangle to the sprite's size in pixels.
    void SetNativeSize();

    /// Corner radius of the placeholder art, in the rectangle's units.
    static constexpr float PlaceholderCornerRadius = 6;
    /// The outline of the art in its rectangle (see the header comment); filling does not change it.
    Outline GetOutline() const;

    ImageType Type() const { return type; }
    void SetType(ImageType value) { type = value; }
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    int FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(int value) { fillOrigin = value; }
    template <class E>
    void SetFillOrigin(E origin) {
        fillOrigin = static_cast<int>(origin);
    }
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool value) { fillClockwise = value; }
    float FillAmount() const { return fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float value);

    /// Whether a point of the rectangle, in normalised coordinates (0..1 from the bottom-left), is drawn.
    bool IsFilledAt(scene::Vector2 uv) const;

    float AlphaHitTestMinimumThreshold() const { return alphaThreshold; }
    void SetAlphaHitTestMinimumThreshold(float value) { alphaThreshold = value; }

    bool IsRaycastLocationValid(scene::Vector2 localPoint) const override;

private:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    float alphaThreshold = 0;
};

}  // namespace platform::ui
