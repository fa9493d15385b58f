#pragma once
// AccountModal: what the modals of the account area share, as a plain object their component owns: the
// modal lifecycle (kept where the scene placed the modal), the `OnClose` callback their owner sets once,
// and the cancel of "Container/CloseButton" and of a tap on the backdrop (ignored while busy; otherwise
// the tap sound and a close with the default result: false, or nothing for a callback without one).
// `OnClose` runs once per opening, after the closing fade.

#include <functional>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "shell/modal_lifecycle.h"

namespace Ostrevan::Account {

template <class... Result>
class AccountModal {
public:
    explicit AccountModal(platform::scene::Component& modal)
        : component(&modal), lifecycle(modal, ModalLifecycle::Placement::AsPlaced) {}

    std::function<void(Result...)> OnClose;

    /// Takes the canvas group and "Container", wires the close button and hides the modal; `hidden` runs
    /// each time a close has hidden it, before `OnClose`.
    void Setup(std::function<void()> hidden = {}) {
        onHidden = std::move(hidden);
        lifecycle.Setup();
        if (platform::scene::Transform* close = component->GetTransform().Find("Container/CloseButton"))
            if (auto* button = close->GetGameObject().template GetComponent<platform::ui::Button>())
                button->OnClick().AddListener([this] { Cancel(); }, component->GetLifetime());
    }
    /// Shows the modal busy, runs `initialise`, pops it in and clears busy when the pop-in ends.
    void Open(const std::function<void()>& initialise) { lifecycle.Open(initialise); }
    bool IsBusy() const { return lifecycle.IsBusy(); }
    void SetBusy(bool value) { lifecycle.SetBusy(value); }
    platform::scene::GameObject* Container() const { return lifecycle.Container(); }

    void Cancel() {
        if (lifecycle.BeginClick()) Close(Result{}...);
    }
    /// Fades out, hides the modal, then calls `OnClose` with the result.
    void Close(Result... result) {
        lifecycle.Close([this, result...] {
            if (onHidden) onHidden();
            if (OnClose) OnClose(result...);
        });
    }

private:
    platform::scene::Component* component;
    ModalLifecycle lifecycle;
    std::function<void()> onHidden;
};

}  // namespace Ostrevan::Account
