#pragma once
// PasswordModalOrig: the password change of the older landscape account screen; the portrait area's
// ChangePasswordModal with its fields under "Container/Inputs" and its status line "Status" on the modal
// itself, outside the card.

#include "account/change_password_modal.h"

namespace Ostrevan::Account {

class PasswordModalOrig final : public ChangePasswordModal {
public:
    static constexpr Layout OrigLayout{"Container/Inputs/CurrentInput", "Container/Inputs/NewInput",
                                       "Status"};

    PasswordModalOrig() : ChangePasswordModal(OrigLayout) {}
};

}  // namespace Ostrevan::Account
