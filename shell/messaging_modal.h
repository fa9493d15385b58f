#pragma once
// MessagingModal: the notifications prompt of "UIScene", opened by the cub selector. It follows the modal
// lifecycle without setting busy when it opens (busy is set from set-up and by the click that closed it):
// taps are ignored until "Container" has scaled in and "StayInTheLoop" has started. "Container/SubmitButton"
// closes it with true, "Container/CloseButton" with false; a click on its backdrop does nothing.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "shell/modal_lifecycle.h"

namespace Ostrevan {

class MessagingModal : public platform::scene::Component,
                       public platform::scene::SingleInstance<MessagingModal> {
public:
    MessagingModal() : lifecycle(*this) {}

    /// Opens the scene's prompt; `callback` receives the answer once the prompt has closed.
    static void OpenModal(std::function<void(bool)> callback);

    bool IsBusy() const { return lifecycle.IsBusy(); }

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<MessagingModal>;
    static constexpr const char* MissingInstanceLine = "MessagingModal.{}() no prompt in the scene";

    void Open(std::function<void(bool)> onClose);
    void HandleCloseClick() { CloseWith(false); }
    void HandleSubmitClick() { CloseWith(true); }
    void CloseWith(bool result);

    ModalLifecycle lifecycle;
    std::function<void(bool)> callback;
};

}  // namespace Ostrevan
