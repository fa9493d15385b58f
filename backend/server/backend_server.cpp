#include "backend/server/backend_server.h"

#include "backend/server/access_rules.h"
#include "backend/server/account_functions.h"
#include "backend/server/mail_functions.h"
#include "backend/server/marketing_functions.h"
#include "platform/core/text.h"

namespace Ostrevan::Server {

void Install(platform::cloud::Server& server, BackendSettings settings) {
    // E-mails are held lower-cased, so the staff domain is compared in the same case.
    settings.StaffEmailDomain =
        platform::core::ToLowerInvariant(platform::core::Trim(settings.StaffEmailDomain));
    AddAccessRules(server);
    AddAccountFunctions(server, settings);
    AddMarketingFunctions(server, settings);
    AddMailFunctions(server, settings);
}

}  // namespace Ostrevan::Server
