#pragma once
// Extension operations: in-place shuffles of lists and arrays, title-casing of names, and the alpha and
// fades of user-interface images and text labels.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class Extension {
public:
    /// For each index i in ascending order, swaps element i with one drawn from [i, n) of the engine's
    /// random source.
    template <class T>
    static void Shuffle(std::span<T> items) {
        auto& random = platform::core::RunContext::Current().Rand();
        const int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            const int j = random.Range(i, n);
            using std::swap;
            swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(std::span<T>(list));
    }

    /// Title-cases `value` with the current culture's rules, lower-casing it first unless
    /// `preserveCase`.
    static std::string Capitalise(std::string_view value, bool preserveCase);

    /// Replaces the alpha of the label's (or image's) colour with `value`, keeping red, green and blue.
    static void SetAlpha(platform::ui::Text& label, float value);
    static void SetAlpha(platform::ui::Image& image, float value);
    /// A value tween on the label's object from the label's alpha to `to` over `time` seconds; each step
    /// writes the value as the alpha of the colour the label had when the tween started.
    static platform::tween::TweenHandle LeanAlpha(platform::ui::Text& label, float to, float time);
    /// Sets the object's image to alpha 0, makes the object active, then tweens the alpha of its
    /// user-interface elements (its own and its descendants') to 1 over `time` seconds.
    static platform::tween::TweenHandle FadeIn(platform::scene::GameObject& object, float time);
    /// Tweens the alpha of the object's user-interface elements to 0 over `time` seconds; the object
    /// stays active.
    static platform::tween::TweenHandle FadeOut(platform::scene::GameObject& object, float time);
};

}  // namespace Ostrevan
