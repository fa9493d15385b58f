#pragma once
// MapBorder: the border sprites of a location's map (one per scene; a second logs "Multiple instances
// detected" and replaces the first). It collects every sprite renderer of its object and its descendants
// and its children "Top" and "Bottom" when it is set up, and on its first frame makes every sprite
// `ZeroAlpha`, so the border stays invisible unless it is faded in.
//
// The statics act on the scene's border (with none they log "MapBorder.{operation}() no border in the
// scene"): `SetTopPosition` puts the top edge's local y at the bottom's world y plus `height` minus 1;
// `FadeIn` and `FadeOut` tween every sprite's alpha to 1 or 0 over 0.3 s.

#include <vector>

#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

class MapBorder : public platform::scene::Component, public platform::scene::SingleInstance<MapBorder> {
public:
    /// Transparent black.
    static constexpr platform::scene::Color ZeroAlpha = platform::scene::Color::Clear();
    static constexpr float FadeSeconds = 0.3f;

    static void SetTopPosition(float height);
    static void FadeIn();
    static void FadeOut();

protected:
    void Awake() override;
    void Start() override;

private:
    friend class platform::scene::SingleInstance<MapBorder>;
    static constexpr const char* MissingInstanceLine = "MapBorder.{}() no border in the scene";

    void FadeTo(float alpha);

    std::vector<platform::scene::Handle<platform::scene::SpriteRenderer>> sprites;
    platform::scene::Handle<platform::scene::Transform> top;
    platform::scene::Handle<platform::scene::Transform> bottom;
};

}  // namespace Ostrevan
