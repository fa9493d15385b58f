#pragma once
// CountdownModal: the "3", "2", "1" overlay a timed activity shows before each run, one per scene. Set-up
// hides it. `OpenModal` shows it at its parent's origin with "3" at full alpha, plays "Countdown" and
// punches the number's scale towards 1.3 and back over 1 s, then the same with "2" and "1"; when the last
// punch ends it runs the callback (3 s after the opening), then 0.5 s later fades out over 0.2 s (cubic
// ease-out) and hides. An opening while a count runs (before its callback) is ignored with a warning; an
// opening during the fade-out starts a fresh count.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class CountdownModal : public platform::scene::Component,
                       public platform::scene::SingleInstance<CountdownModal> {
public:
    static constexpr float PunchSeconds = 1.0f;
    static constexpr float PunchScale = 1.3f;
    static constexpr float FadeDelaySeconds = 0.5f;
    static constexpr float FadeSeconds = 0.2f;

    /// Shows the scene's overlay and counts down; `callback` (may be empty) runs once when the count ends.
    static void OpenModal(std::function<void()> callback);

    bool IsCounting() const { return counting; }

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<CountdownModal>;
    static constexpr const char* MissingInstanceLine = "CountdownModal.{}() no countdown in the scene";

    void Open(std::function<void()> onEnd);
    /// Shows the digit and punches the number; the punch's end shows the next digit or ends the count.
    void Punch(int digit);
    void End();

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::scene::GameObject> number;
    platform::scene::Handle<platform::ui::Text> numberText;
    std::function<void()> callback;
    bool counting = false;
    platform::tween::TweenHandle punch, fade;
};

}  // namespace Ostrevan
