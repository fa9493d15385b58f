#pragma once
// Deployment settings of the account operations: the mailing list new contacts join, the staff's e-mail
// domain (the only one the development and staging environments accept; the sign-in screens apply that
// rule) and the site of the legal pages the sign-in screens link to. None has a built-in value; the app's
// set-up gives them.

#include <string>

namespace Ostrevan {

struct AccountSettings {
    /// The identifier of the mailing list (a UUID text), sent as the only entry of "list_ids".
    std::string MarketingListId;
    /// The staff's e-mail domain, without "@".
    std::string StaffEmailDomain;
    /// The base address (no trailing "/") of the site holding "/legal/terms-and-conditions/" and
    /// "/legal/privacy-policy/".
    std::string LegalSiteBaseUrl;
};

}  // namespace Ostrevan
