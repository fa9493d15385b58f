#pragma once
// RemoveCubModal: removes a cub once the grown-up has typed the word Remove (any case, blanks around it
// allowed; nothing else). It waits 750 ms, removes the cub through `Cub.Remove`, shows the success for
// 1000 ms and closes with true; a failure shows "Unexpected Error!" and keeps the modal open with the
// typed text. The close button and the backdrop cancel (AccountModal).

#include <functional>
#include <memory>
#include <string>

#include "account/account_modal.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/text.h"
#include "shell/ov_input_field.h"
#include "shell/status.h"

namespace Ostrevan {
class Cub;
}

namespace Ostrevan::Account {

class RemoveCubModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr const char* infoTextFormat =
        "Type 'Remove' to remove {0} from your account. \r\nYou cannot undo this action!";
    static constexpr int PauseMs = 750;

    /// Where the modal's texts and status line sit below it.
    struct Layout {
        const char* InfoText;
        const char* ConfirmInput;
        const char* Status;
    };
    static constexpr Layout StackedLayout{"Container/Header/InfoText", "Container/Fields/ConfirmInput",
                                          "Container/Status"};

    explicit RemoveCubModal(const Layout& layout = StackedLayout) : modal(*this), layout(layout) {}

    /// Set once by the owner: whether the cub was removed.
    void SetOnClose(std::function<void(bool)> onClose) { modal.OnClose = std::move(onClose); }
    void Open(std::shared_ptr<Cub> cub);
    bool IsBusy() const { return modal.IsBusy(); }
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void InitModal(std::shared_ptr<Cub> shown);
    void HandleRemoveClick();
    void HandleConfirmChanged(const std::string&);
    platform::core::Task<> Remove(std::shared_ptr<Cub> removed);

    AccountModal<bool> modal;
    Layout layout;
    platform::scene::Handle<OV_InputField> confirmInput;
    platform::scene::Handle<platform::ui::Text> infoText;
    platform::scene::Handle<Status> status;
    std::shared_ptr<Cub> cub;
};

}  // namespace Ostrevan::Account
