/*
 * Keeps one contact document per account, named by the caller's uid. Both handlers first establish
 * the caller, read the account's current e-mail and check that the project admits it. Subscribing
 * then validates the whole request before a single commit, so a refused request writes nothing;
 * unsubscribing ignores its data and merges only the fields it changes.
 */
#include "backend/server/marketing_functions.h"

#include <fmt/format.h>

#include "backend/server/function_support.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;

// An empty list is refused as well as one that is too long, so callers may read the first item
// without checking. With `maxItems` 1 the list holds exactly one.
const Array& ArrayField(const Map& data, std::string_view key, std::size_t maxItems) {
    const Value* v = data.Find(key);
    if (!v || !v->IsArray() || v->AsArray().empty() || v->AsArray().size() > maxItems)
        Invalid(fmt::format("\"{}\" must be a short, non-empty list.", key));
    return v->AsArray();
}

Value SetContact(const BackendSettings& settings, const CallContext& call, const Value& data) {
    const AuthContext& caller = RequireCaller(call);
    const std::string email = AccountEmail(call);
    RequireAdmitted(call, settings, email);
    if (!data.IsMap()) Invalid("The contact data must be a map.");
    // Unknown keys are refused rather than ignored, so a misspelt field fails visibly instead of
    // being lost.
    for (const auto& [key, value] : data.AsMap())
        if (key != "list_ids" && key != "contacts") Invalid("Unknown field \"" + key + "\".");
    Array lists;
    for (const auto& id : ArrayField(data.AsMap(), "list_ids", 4)) {
        if (!id.IsString() || id.AsString().empty() || id.AsString().size() > 64)
            Invalid("A list id must be text.");
        // With a list configured, every id sent must equal it; one foreign id refuses the whole
        // request. Repeated ids are kept as sent.
        if (!settings.MarketingListId.empty() && id.AsString() != settings.MarketingListId)
            Invalid("Unknown mailing list.");
        lists.push_back(id);
    }
    const Array& contacts = ArrayField(data.AsMap(), "contacts", 1);
    if (!contacts[0].IsMap()) Invalid("A contact must be a map.");
    const Map& contact = contacts[0].AsMap();
    for (const auto& [key, value] : contact)
        if (key != "email" && key != "country" && key != "custom_fields")
            Invalid("Unknown contact field \"" + key + "\".");
    // The given address is normalised before the comparison, so different case or surrounding
    // spaces still match the account's e-mail.
    if (AccountService::NormalizeEmail(TextField(contact, "email", 320)) != email)
        throw FunctionsError(CloudErrorCode::PermissionDenied,
                             "A contact may only be made for the caller's own e-mail.");
    // A missing country is stored as empty text, while one that is present must be text of at most
    // 16 bytes.
    const std::string country =
        contact.Contains("country") ? TextField(contact, "country", 16) : std::string();
    Map fields;
    if (const Value* custom = contact.Find("custom_fields")) {
        if (!custom->IsMap() || custom->AsMap().size() > 16)
            Invalid("\"custom_fields\" must be a small map.");
        // Looking each key up again through TextField applies the shared check, so a value that is
        // not text or exceeds 256 bytes refuses the request.
        for (const auto& [key, value] : custom->AsMap())
            fields.Set(key, TextField(custom->AsMap(), key, 256));
    }
    // Writing every field resets an earlier opt-out: `unsubscribedAll` returns to false and the
    // lists and custom fields are those of this request.
    call.Backend.Documents().AdminCommit(
        {Write{WriteKind::Set, std::string(MarketingContacts) + "/" + caller.Uid,
               Map{{"email", email},
                   {"country", country},
                   {"listIds", lists},
                   {"customFields", fields},
                   {"subscribed", true},
                   {"unsubscribedAll", false},
                   {"updatedAt", ServerTimestamp{}}}}});
    return Value();
}

Value UnsubscribeAll(const BackendSettings& settings, const CallContext& call, const Value&) {
    const AuthContext& caller = RequireCaller(call);
    const std::string email = AccountEmail(call);
    RequireAdmitted(call, settings, email);
    // Merge leaves the contact's country, lists and custom fields in place, where Set in
    // SetContact writes the contact anew.
    call.Backend.Documents().AdminCommit(
        {Write{WriteKind::Merge, std::string(MarketingContacts) + "/" + caller.Uid,
               Map{{"email", email},
                   {"subscribed", false},
                   {"unsubscribedAll", true},
                   {"updatedAt", ServerTimestamp{}}}}});
    return Value();
}

}  // namespace

void AddMarketingFunctions(platform::cloud::Server& server, const BackendSettings& settings) {
    // The settings are copied into the handler, which outlives this call.
    server.RegisterFunction("setSendgridContact", [settings](const CallContext& call, const Value& data) {
        return SetContact(settings, call, data);
    });
    server.RegisterFunction("unsubscribeAllEmails", [settings](const CallContext& call, const Value& data) {
        return UnsubscribeAll(settings, call, data);
    });
}

}  // namespace Ostrevan::Server
