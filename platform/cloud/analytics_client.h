#pragma once
// The analytics stand-in: it records every event (name and parameters, text or integer, in order) and
// the user id, so tests can read what the game sent. Nothing leaves the device.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"
#include "platform/core/task.h"

namespace platform::cloud {

struct AnalyticsParameter {
    AnalyticsParameter(std::string name, std::string value)
        : Name(std::move(name)), Value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value)
        : Name(std::move(name)), Value(std::string(value)) {}
    AnalyticsParameter(std::string name, std::int64_t value) : Name(std::move(name)), Value(value) {}
    AnalyticsParameter(std::string name, int value) : Name(std::move(name)), Value(std::int64_t{value}) {}

    std::string Name;
    std::variant<std::string, std::int64_t> Value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct AnalyticsEvent {
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;
    /// The text of a parameter, or none.
    const std::string* Text(std::string_view name) const;
    /// The integer of a parameter, or none.
    std::optional<std::int64_t> Integer(std::string_view name) const;
};

class AnalyticsClient {
public:
    AnalyticsClient();
    void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters = {});
    void SetUserId(std::string userId);

    const std::vector<AnalyticsEvent>& Events() const { return events; }
    /// The events of one name, in order.
    std::vector<AnalyticsEvent> EventsNamed(std::string_view name) const;
    const std::optional<std::string>& UserId() const { return userId; }
    /// The installation's analytics id (posted).
    core::Task<std::string> GetAnalyticsInstanceId();

private:
    core::MainLoop& loop;
    std::vector<AnalyticsEvent> events;
    std::optional<std::string> userId;
    std::string instanceId;
    core::Lifetime lifetime;
};

}  // namespace platform::cloud
