/*
 * Gathers the border's sprites once, then fades them and moves the top edge through static calls
 * that look up the registered border. `Awake` has to fill the list before `Start` makes its
 * sprites transparent.
 */
#include "world/map_border.h"

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"

namespace Ostrevan {

void MapBorder::Awake() {
    RegisterInstance(*this);
    for (platform::scene::SpriteRenderer* sprite :
         GetComponentsInChildren<platform::scene::SpriteRenderer>(true))
        sprites.emplace_back(sprite);
    top = GetTransform().Find("Top");
    bottom = GetTransform().Find("Bottom");
}

void MapBorder::Start() {
    for (const auto& sprite : sprites)
        if (sprite) sprite->SetColor(ZeroAlpha);
}

void MapBorder::SetTopPosition(float height) {
    MapBorder* inst = RequireInstance("SetTopPosition");
    if (!inst || !inst->top || !inst->bottom) return;
    platform::scene::Vector3 position = inst->top->LocalPosition();
    // With the bottom at world y -3 and a height of 10, the top's local y becomes 6.
    position.y = inst->bottom->Position().y + height - 1;
    inst->top->SetLocalPosition(position);
}

void MapBorder::FadeIn() {
    if (MapBorder* inst = RequireInstance("FadeIn")) inst->FadeTo(1);
}

void MapBorder::FadeOut() {
    if (MapBorder* inst = RequireInstance("FadeOut")) inst->FadeTo(0);
}

void MapBorder::FadeTo(float alpha) {
    // Nested sprites are in the list themselves, so each tween is kept to its own sprite.
    for (const auto& sprite : sprites)
        if (sprite) platform::tween::Tween::Alpha(*sprite, alpha, FadeSeconds).SetRecursive(false);
}

}  // namespace Ostrevan
