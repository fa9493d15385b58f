#pragma once
// Deployment settings of the game's server side.

#include <string>

namespace Ostrevan::Server {

struct BackendSettings {
    /// The staff's e-mail domain ("ostrevan.com"): the development and staging projects accept only
    /// accounts of this domain, compared literally. Empty: those projects accept nobody.
    std::string StaffEmailDomain;
    /// The mailing list new contacts may join; empty accepts any list id.
    std::string MarketingListId;
    /// The product name in outgoing e-mails.
    std::string ProductName = "Ostre Van";
};

}  // namespace Ostrevan::Server
