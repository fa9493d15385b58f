#pragma once
// SpriteRenderer: a sprite drawn in the world at its object's transform, tinted by a colour, optionally
// mirrored, and ordered against other world sprites by its sorting order (higher draws on top; equal
// orders draw in tree order). The sprite is named as in the asset manifests; the renderer resolves it.

#include <string>
#include <string_view>

#include "platform/scene/color.h"
#include "platform/scene/component.h"

namespace platform::scene {

class SpriteRenderer : public Component {
public:
    /// The sprite's name; empty for none.
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string_view name) { sprite = name; }

    /// White unless set.
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    bool FlipX() const { return flipX; }
    void SetFlipX(bool value) { flipX = value; }
    bool FlipY() const { return flipY; }
    void SetFlipY(bool value) { flipY = value; }

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

private:
    std::string sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace platform::scene
