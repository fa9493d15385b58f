#pragma once
// Panel: the base of sub-panels inside a view or modal (the gate panel, the account panels). It owns the
// canvas group of its object, taken when it is set up; derived panels that set up more call
// `Panel::Awake()` first. Showing sets alpha 1, hiding alpha 0; the fades take 0.3 s.

#include <functional>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace Ostrevan {

class Panel : public platform::scene::Component {
public:
    static constexpr float FadeSeconds = 0.3f;

    /// The child at that path under the panel, or none.
    platform::scene::GameObject* Find(std::string_view name) const;
    /// True: show the panel at alpha 1; false: alpha 0 and hide it.
    void SetActive(bool isActive);
    void Show();
    void Hide();
    /// A tween of the panel's alpha, for the caller to ease or to chain.
    platform::tween::TweenHandle LeanAlpha(float to, float time);
    /// Shows the panel at alpha 0 and fades it to 1 (cubic ease-in).
    platform::tween::TweenHandle FadeIn();
    /// Fades the panel to 0 (cubic ease-out), then hides it.
    void FadeOut();
    /// `next` fades in while `shown` (when it is another panel) fades out; `faded` hears `next` when its
    /// fade-in ends, unless `owner` or `next` has gone by then.
    static void CrossFade(Panel* shown, Panel& next, std::function<void(Panel&)> faded,
                          platform::core::LifetimeRef owner);

    platform::ui::CanvasGroup& Canvas() const { return *canvas; }

protected:
    void Awake() override;

    platform::scene::Handle<platform::ui::CanvasGroup> canvas;
};

}  // namespace Ostrevan
