#pragma once
// LogoutModalOrig: the logout confirmation of the older landscape account screen; the portrait area's
// LogoutModal, with the same children.

#include "account/logout_modal.h"

namespace Ostrevan::Account {

class LogoutModalOrig final : public LogoutModal {};

}  // namespace Ostrevan::Account
