#pragma once
// Deployment settings of the account operations: the mailing list new contacts join and the staff's
// e-mail domain (the only one the development and staging environments accept; the sign-in screens
// apply that rule). Neither has a built-in value; the app's set-up gives them.

#include <string>

namespace Ostrevan {

struct AccountSettings {
    /// The identifier of the mailing list (a UUID text), sent as the only entry of "list_ids".
    std::string MarketingListId;
    /// The staff's e-mail domain, without "@".
    std::string StaffEmailDomain;
};

}  // namespace Ostrevan
