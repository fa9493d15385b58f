/*
 * Queues keys as they are fed and hands them over once per frame from a main loop hook. The focus
 * is a raw pointer paired with a lifetime reference; Target() checks both, and delivery asks it
 * again for each key, so a focus change made by one key applies to the next.
 */
#include "platform/input/keyboard.h"

#include <exception>
#include <utility>

namespace platform::input {

Keyboard::Keyboard(core::RunContext& context) {
    hook = context.Loop().AddHook(core::Phase::Input, KeyboardHookOrder, [this] { Deliver(); });
}

Keyboard::~Keyboard() = default;

Keyboard& Keyboard::Current() {
    return core::RunContext::Current().Get<Keyboard>();
}

void Keyboard::TypeText(std::string utf8) {
    if (!utf8.empty()) queue.push_back({Kind::Text, std::move(utf8)});
}

void Keyboard::Backspace() {
    queue.push_back({Kind::Backspace, {}});
}

void Keyboard::Submit() {
    queue.push_back({Kind::Submit, {}});
}

void Keyboard::SetTarget(IKeyboardTarget& next, core::LifetimeRef owner) {
    // Read through Target(), so a previous target whose owner has ended is not called.
    IKeyboardTarget* previous = Target();
    target = &next;
    targetOwner = std::move(owner);
    // Told last, when the new focus is already in place. Setting the same target again only
    // replaces its owner.
    if (previous && previous != &next) previous->OnKeyboardFocusLost();
}

void Keyboard::ClearTarget(const IKeyboardTarget& t) {
    if (target != &t) return;
    target = nullptr;
    targetOwner = {};
}

IKeyboardTarget* Keyboard::Target() const {
    return target && targetOwner.Alive() ? target : nullptr;
}

void Keyboard::SetSoftKeyboard(bool open, bool showInputBox) {
    // Stored even when the open state stays the same, in which case no event is raised.
    softInputBox = showInputBox;
    if (softOpen == open) return;
    softOpen = open;
    softChanged.Raise(open);
}

void Keyboard::Deliver() {
    // Keys fed by a target while it handles one wait for the next frame; each key goes to whoever holds
    // the focus when its turn comes (a submit may end the focus before the keys after it).
    const std::vector<Key> keys = std::exchange(queue, {});
    for (const Key& key : keys) {
        IKeyboardTarget* to = Target();
        if (!to) continue;
        try {
            switch (key.kind) {
                case Kind::Text:
                    to->OnTextTyped(key.text);
                    break;
                case Kind::Backspace:
                    to->OnBackspace();
                    break;
                case Kind::Submit:
                    to->OnSubmit();
                    break;
            }
        } catch (...) {
            core::RunContext::Current().Exceptions().Report(std::current_exception());
        }
    }
}

}  // namespace platform::input
