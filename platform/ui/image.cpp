/*
 * Answers questions about a sprite image without drawing it: which asset it names, what outline it
 * has, which points its fill covers and which points take hits. Only the sprite's name is kept,
 * and each query looks the asset up again through the current catalog. Fill tests work in
 * normalised coordinates, with fans reduced to a start angle, a span and a turning direction,
 * whereas hit tests take a local point and ignore the fill.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/rect_transform.h"

namespace platform::ui {

namespace {

constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;

/// Degrees swept from `start` to `angle` in the fill's turning direction, in [0, 360).
float Swept(float start, float angle, bool clockwise) {
    // The remainder keeps the sign of its operand, so negative results are shifted up by a full
    // turn: clockwise from -90 to 135 is -225, which becomes 135.
    float s = clockwise ? start - angle : angle - start;
    s = std::fmod(s, 360.f);
    return s < 0 ? s + 360.f : s;
}

bool InFan(scene::Vector2 centre, scene::Vector2 uv, float startDegrees, float spanDegrees, bool clockwise) {
    const scene::Vector2 d = uv - centre;
    // The centre has no direction to measure, so it counts as covered. Angles grow
    // counter-clockwise from the positive x axis.
    if (d.x == 0 && d.y == 0) return true;
    const float angle = std::atan2(d.y, d.x) * kDegrees;
    return Swept(startDegrees, angle, clockwise) <= spanDegrees;
}

}  // namespace

void Image::SetSprite(std::string_view name) {
    // Looked up only for its exception, and before the assignment, so a failed call leaves the
    // previous sprite in place.
    if (!name.empty()) content::AssetCatalog::Current().Sprite(name);  // throws when missing
    sprite = name;
}

const content::SpriteAsset* Image::SpriteAsset() const {
    return sprite.empty() ? nullptr : content::AssetCatalog::Current().FindSprite(sprite);
}

void Image::SetNativeSize() {
    if (const auto* asset = SpriteAsset())
        GetRectTransform().SetSize({static_cast<float>(asset->Width), static_cast<float>(asset->Height)});
}

Outline Image::GetOutline() const {
    const content::SpriteAsset* asset = SpriteAsset();
    if (!asset) return {};
    if (asset->Shape == content::SpriteShape::Circle) return {Outline::Kind::Ellipse};
    return {Outline::Kind::Rounded, PlaceholderCornerRadius};
}

void Image::SetFillAmount(float value) {
    fillAmount = std::clamp(value, 0.f, 1.f);
}

bool Image::IsFilledAt(scene::Vector2 uv) const {
    // Both ends are settled before any geometry. The comparisons below include their edges, so an
    // amount of 0 would otherwise still show points lying exactly on the origin edge.
    if (type != ImageType::Filled || fillAmount >= 1) return true;
    if (fillAmount <= 0) return false;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            return fillOrigin == static_cast<int>(OriginHorizontal::Right) ? uv.x >= 1 - fillAmount
                                                                           : uv.x <= fillAmount;
        case FillMethod::Vertical:
            return fillOrigin == static_cast<int>(OriginVertical::Top) ? uv.y >= 1 - fillAmount
                                                                       : uv.y <= fillAmount;
        case FillMethod::Radial180: {
            // The fan's centre is the middle of the origin edge; its inward direction points into the rect.
            scene::Vector2 centre{0.5f, 0};
            float inward = 90;
            // The mask folds any integer into 0..3, so that each value meets a case: 4 acts as
            // Bottom.
            switch (static_cast<Origin180>(fillOrigin & 3)) {
                case Origin180::Bottom:
                    centre = {0.5f, 0}, inward = 90;
                    break;
                case Origin180::Left:
                    centre = {0, 0.5f}, inward = 0;
                    break;
                case Origin180::Top:
                    centre = {0.5f, 1}, inward = -90;
                    break;
                case Origin180::Right:
                    centre = {1, 0.5f}, inward = 180;
                    break;
            }
            // From the bottom, clockwise, the start is 90 + 90 = 180, the left side. At half fill
            // the span is 90; the point (0.25, 0.5) lies at about 116.6 degrees, 63.4 from the
            // start, and is covered.
            const float start = inward + (fillClockwise ? 90.f : -90.f);
            return InFan(centre, uv, start, 180 * fillAmount, fillClockwise);
        }
        case FillMethod::Radial360: {
            float start = -90;
            switch (static_cast<Origin360>(fillOrigin & 3)) {
                case Origin360::Bottom:
                    start = -90;
                    break;
                case Origin360::Right:
                    start = 0;
                    break;
                case Origin360::Top:
                    start = 90;
                    break;
                case Origin360::Left:
                    start = 180;
                    break;
            }
            // A clockwise quarter from the bottom starts at -90 and spans 90: (0.25, 0.25) lies at
            // -135, swept 45, and is covered.
            return InFan({0.5f, 0.5f}, uv, start, 360 * fillAmount, fillClockwise);
        }
    }
    // Reached only by a method value outside the enumerators; such an image counts as fully drawn.
    return true;
}

bool Image::IsRaycastLocationValid(scene::Vector2 localPoint) const {
    if (alphaThreshold <= 0) return true;
    const content::SpriteAsset* asset = SpriteAsset();
    if (!asset || !asset->Mask) return true;
    const Rect r = GetRectTransform().GetRect();
    // An empty rectangle has no normalised coordinates; returning here avoids dividing by zero.
    if (r.width <= 0 || r.height <= 0) return false;
    // Measured from the rectangle's minimum corner, wherever the pivot puts it: with x = -50 and
    // width 100, a local x of 0 gives u = 0.5.
    const float u = (localPoint.x - r.x) / r.width;
    const float v = (localPoint.y - r.y) / r.height;
    return asset->Mask->AlphaAt(u, v) >= alphaThreshold;
}

}  // namespace platform::ui
