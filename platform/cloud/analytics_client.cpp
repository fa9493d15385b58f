/*
 * Keeps logged events in memory in call order and answers queries by scanning them. The instance
 * id is drawn once per client, so repeated requests give the same one.
 */
#include "platform/cloud/analytics_client.h"

#include "platform/cloud/crypto.h"
#include "platform/core/run_context.h"

namespace platform::cloud {

const std::string* AnalyticsEvent::Text(std::string_view name) const {
    // The first parameter of that name decides: if it holds an integer the result is null, even
    // when a later one holds text.
    for (const auto& p : Parameters)
        if (p.Name == name) return std::get_if<std::string>(&p.Value);
    return nullptr;
}

std::optional<std::int64_t> AnalyticsEvent::Integer(std::string_view name) const {
    // Unlike Text, this passes over a non-integer parameter and goes on to later ones of the same
    // name.
    for (const auto& p : Parameters)
        if (p.Name == name)
            if (const auto* v = std::get_if<std::int64_t>(&p.Value)) return *v;
    return std::nullopt;
}

AnalyticsClient::AnalyticsClient() : loop(core::RunContext::Current().Loop()), instanceId(RandomId(32)) {}

void AnalyticsClient::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
    events.push_back(AnalyticsEvent{std::move(name), std::move(parameters)});
}

void AnalyticsClient::SetUserId(std::string id) {
    userId = std::move(id);
}

std::vector<AnalyticsEvent> AnalyticsClient::EventsNamed(std::string_view name) const {
    std::vector<AnalyticsEvent> out;
    for (const auto& e : events)
        if (e.Name == name) out.push_back(e);
    return out;
}

core::Task<std::string> AnalyticsClient::GetAnalyticsInstanceId() {
    auto tcs = std::make_shared<core::TaskCompletionSource<std::string>>();
    // The callback holds its own copy of the id and shares ownership of the completion source.
    loop.Post([tcs, id = instanceId] { tcs->TrySetResult(id); }, lifetime.Ref());
    return tcs->GetTask();
}

}  // namespace platform::cloud
