/*
 * Prepares the image's material and remembers its colour in Awake, which hiding and fading in rely
 * on; without an image both do nothing.
 */
#include "shell/shader_rays.h"

#include <memory>

#include "platform/tween/tween.h"

namespace Ostrevan {

void ShaderRays::Awake() {
    rect = platform::ui::RectTransform::Find(GetGameObject());
    image = GetComponent<platform::ui::Image>();
    if (!image) return;
    // The speed is set on a copy, so other images sharing the material keep theirs.
    auto material = std::make_shared<platform::ui::Material>(*image->GetMaterial());
    material->SetFloat("_RotationSpeed", Speed);
    image->SetMaterial(std::move(material));
    color = image->GetColor();
}

void ShaderRays::HideRays() {
    if (image) image->SetColor(color.WithAlpha(0));
}

void ShaderRays::FadeInRays() {
    HideRays();
    if (image) platform::tween::Tween::Alpha(GetGameObject(), color.a, FadeSeconds).SetRecursive(false);
}

}  // namespace Ostrevan
