#pragma once
// Keyboard: the source of typed text in one run (RunContext::Get<Keyboard>()), fed by the desktop window,
// the script runner or tests, and delivered to the one focused target.
//
// - Feeding queues typed text, backspaces and submits; they reach the target in the Input phase (hook
//   order KeyboardHookOrder, after pointer events, so a field focused by a click gets that frame's keys),
//   in the order they were fed; a target that throws is reported and the next key still goes. With no
//   target, or a target whose owner's lifetime has ended, they are dropped.
// - Typed text is outside input: it is handed over as fed, and the target decides what it keeps (an input
//   field replaces malformed UTF-8, see input_field.h).
// - Focus: SetTarget makes a target the focused one; the one it replaces then gets OnKeyboardFocusLost.
//   ClearTarget(t) drops the focus only when t holds it.
// - The soft keyboard (the on-screen keyboard of a phone) is asked for by the focused target;
//   SoftKeyboardChanged reports each change of whether it is open, for the window that draws it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"

namespace platform::input {

/// The keyboard's delivery hook in the Input phase: after pointer events (order 100).
inline constexpr int KeyboardHookOrder = 110;

/// Receives the keys while it holds the focus.
class IKeyboardTarget {
public:
    virtual void OnTextTyped(std::string_view utf8) = 0;
    virtual void OnBackspace() = 0;
    virtual void OnSubmit() = 0;
    /// Another target took the focus, or the focus was cleared by someone else.
    virtual void OnKeyboardFocusLost() = 0;

protected:
    ~IKeyboardTarget() = default;
};

class Keyboard {
public:
    explicit Keyboard(core::RunContext& context);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static Keyboard& Current();

    // ---- feeding (desktop window, script runner, tests) ----
    void TypeText(std::string utf8);
    void Backspace();
    void Submit();

    // ---- focus ----
    /// `owner` ends the focus when its lifetime ends.
    void SetTarget(IKeyboardTarget& target, core::LifetimeRef owner);
    /// Drops the focus when `target` holds it (without OnKeyboardFocusLost: the target asked).
    void ClearTarget(const IKeyboardTarget& target);
    /// The focused target, or null.
    IKeyboardTarget* Target() const;

    // ---- soft keyboard ----
    /// Opens or closes the on-screen keyboard; `showInputBox` says whether the device shows its own text
    /// box above it.
    void SetSoftKeyboard(bool open, bool showInputBox = true);
    bool IsSoftKeyboardOpen() const { return softOpen; }
    bool SoftKeyboardShowsInputBox() const { return softInputBox; }
    core::Event<bool>& SoftKeyboardChanged() { return softChanged; }

    /// Delivers the queued keys (the Input phase does this; exposed for the loop hook only).
    void Deliver();

private:
    enum class Kind : std::uint8_t { Text, Backspace, Submit };
    struct Key {
        Kind kind;
        std::string text;
    };

    core::Subscription hook;
    std::vector<Key> queue;
    IKeyboardTarget* target = nullptr;
    core::LifetimeRef targetOwner;
    bool softOpen = false;
    bool softInputBox = true;
    core::EventSource<bool> softChanged;
};

}  // namespace platform::input
