#pragma once
// The mailing-list side: a table of contacts (the server-only collection `marketingContacts`, one
// document per account, never readable by clients).
// - `setSendgridContact` (signed-in caller): {"list_ids": [list id], "contacts": [{"email", "country",
//   "custom_fields": {text: text}}]}; a caller may register only its own account's e-mail, and only on the
//   configured list. The contact is (re)subscribed.
// - `unsubscribeAllEmails` (signed-in caller): the caller's contact receives no mail at all.

#include "backend/server/backend_settings.h"
#include "platform/cloud/server.h"

namespace Ostrevan::Server {

/// The server-only collection of contacts.
inline constexpr const char* MarketingContacts = "marketingContacts";

void AddMarketingFunctions(platform::cloud::Server& server, const BackendSettings& settings);

}  // namespace Ostrevan::Server
