#pragma once
// LogoutModal: asks the grown-up to confirm the logout. "Container/LogoutButton" confirms with a
// confirmation sound; the close button and the backdrop cancel (AccountModal). `OnClose` hears whether
// the logout was confirmed.

#include <functional>

#include "account/account_modal.h"
#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan::Account {

class LogoutModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    LogoutModal() : modal(*this) {}

    /// Set once by the owner.
    void SetOnClose(std::function<void(bool)> onClose) { modal.OnClose = std::move(onClose); }
    void Open();
    bool IsBusy() const { return modal.IsBusy(); }
    /// A tap on the backdrop cancels.
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void HandleLogoutClick();

    AccountModal<bool> modal;
};

}  // namespace Ostrevan::Account
