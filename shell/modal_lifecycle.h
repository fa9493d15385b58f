#pragma once
// ModalLifecycle: the opening, click guard and closing that the shell's modals, the ladder's modals and
// the account modals share, as a plain object owned by the modal component (the modals share no base
// class). Each modal keeps its own static instance, buttons, result type and sequence; this object keeps
// the busy flag, the canvas group and the "Container" child:
// - set-up hides the modal; the busy flag starts set;
// - opening sets busy (unless the modal opens without), puts the modal at its parent's origin (unless it
//   keeps the place the scene gave it, as the account modals do), shows it,
//   initialises it, fades its canvas group from 0 to 1 over 0.2 s (cubic ease-in) while "Container"
//   scales from 0 to 1 over 0.4 s (cubic ease-out); when the scaling ends the modal's sequence starts and
//   busy clears;
// - a click is taken only while not busy: it sets busy and plays the tap sound;
// - closing fades to 0 over 0.2 s (cubic ease-out), then hides the modal and hands over its result; a
//   close during the opening stops it: its tweens, its sequence and the clearing of busy never follow.
// So a modal ignores every click from the one that closes it to the end of its next opening.

#include <cstdint>
#include <functional>

#include "platform/core/lifetime.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace Ostrevan {

class ModalLifecycle final : public platform::core::HasLifetime {
public:
    static constexpr float FadeInSeconds = 0.2f;
    static constexpr float PopInSeconds = 0.4f;
    static constexpr float FadeOutSeconds = 0.2f;

    /// Where an opening puts the modal: at its parent's origin, or where the scene placed it.
    enum class Placement : std::uint8_t { Centre, AsPlaced };

    explicit ModalLifecycle(platform::scene::Component& modal, Placement placement = Placement::Centre)
        : modal(&modal), placement(placement) {}
    platform::core::LifetimeRef GetLifetime() const override { return modal->GetLifetime(); }

    /// Takes the canvas group and the child "Container" and hides the modal (call from the modal's
    /// set-up).
    void Setup();

    bool IsBusy() const { return busy; }
    void SetBusy(bool value) { busy = value; }
    platform::scene::GameObject* Container() const { return container.Get(); }
    platform::ui::CanvasGroup& Canvas() const { return *canvasGroup; }

    /// Opens the modal: `initialise` runs once it is shown, `opened` when the pop-in has ended, just
    /// before busy clears. `setBusy` false for the modals whose busy flag is already set when they open.
    void Open(const std::function<void()>& initialise, std::function<void()> opened = {},
              bool setBusy = true);
    /// The guard of a click on one of the modal's buttons: false while busy; otherwise sets busy, plays
    /// the tap sound and returns true.
    bool BeginClick();
    /// Fades the modal out, hides it and then runs `closed` (the caller's callback with the result).
    void Close(std::function<void()> closed);
    /// Close as a task: it completes once the modal is hidden and `closed` has run (cancelled when the
    /// modal is removed first).
    platform::core::Task<> CloseAsync(std::function<void()> closed = {});

private:
    platform::core::Task<> RunOpen(std::function<void()> opened, std::uint64_t opening);
    platform::core::Task<> RunClose(std::function<void()> closed);

    platform::scene::Component* modal;
    Placement placement;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::scene::GameObject> container;
    bool busy = true;
    /// Counts openings and closes: an opening goes on only while it is the latest of them.
    std::uint64_t opening = 0;
    platform::tween::TweenHandle fadeIn, popIn;
};

}  // namespace Ostrevan
