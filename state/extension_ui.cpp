/*
 * Changes the alpha of labels and images at once or over time through the engine's tweens. The
 * immediate setters read the current colour and write it back with a new alpha; the fade-in uses
 * one of them before it hands the object to a tween.
 */
#include "platform/scene/handle.h"
#include "state/extension.h"

namespace Ostrevan {

void Extension::SetAlpha(platform::ui::Text& label, float value) {
    label.SetColor(label.GetColor().WithAlpha(value));
}

void Extension::SetAlpha(platform::ui::Image& image, float value) {
    image.SetColor(image.GetColor().WithAlpha(value));
}

platform::tween::TweenHandle Extension::LeanAlpha(platform::ui::Text& label, float to, float time) {
    const platform::scene::Color colour = label.GetColor();
    // The tween may outlive the label, so its callback holds a handle and skips the write when
    // that gives null.
    const platform::scene::Handle<platform::ui::Text> target(label);
    return platform::tween::Tween::Value(label, colour.a, to, time, [target, colour](float alpha) {
        if (platform::ui::Text* t = target.Get()) t->SetColor(colour.WithAlpha(alpha));
    });
}

platform::tween::TweenHandle Extension::FadeIn(platform::scene::GameObject& object, float time) {
    // Alpha is zeroed before activation, so the image cannot appear at its old alpha; an object
    // without an image skips this.
    if (auto* image = object.GetComponent<platform::ui::Image>()) SetAlpha(*image, 0);
    object.SetActive(true);
    return platform::tween::Tween::Alpha(object, 1, time);
}

platform::tween::TweenHandle Extension::FadeOut(platform::scene::GameObject& object, float time) {
    return platform::tween::Tween::Alpha(object, 0, time);
}

}  // namespace Ostrevan
