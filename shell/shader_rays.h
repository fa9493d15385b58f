#pragma once
// ShaderRays: rays drawn by an image whose material turns them: when set up, the image gets its own copy
// of its material with "_RotationSpeed" set to `Speed`, and its colour as set with the scene is kept.
// `HideRays` clears the alpha; `FadeInRays` fades back in to the kept colour's alpha over 1.5 s.

#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Ostrevan {

class ShaderRays : public platform::scene::Component {
public:
    static constexpr float FadeSeconds = 1.5f;

    float Speed = -0.25f;

    void HideRays();
    void FadeInRays();

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::RectTransform> rect;
    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Color color;
};

}  // namespace Ostrevan
