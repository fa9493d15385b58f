#pragma once
// The dynamic-link stand-in: a link a test injects reaches the LinkReceived subscribers (posted). A link
// that arrives before anyone subscribes (the link that opened the app) waits for the first subscriber.

#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/reporting_event.h"

namespace platform::cloud {

enum class LinkMatchStrength { NoMatch, WeakMatch, StrongMatch, PerfectMatch };
/// "NoMatch", "WeakMatch", "StrongMatch", "PerfectMatch".
std::string_view MatchStrengthName(LinkMatchStrength strength);

struct ReceivedLink {
    std::string Url;
    LinkMatchStrength MatchStrength = LinkMatchStrength::NoMatch;
};

class DynamicLinksClient {
public:
    DynamicLinksClient();
    ReportingEvent<const ReceivedLink&>& LinkReceived() { return linkReceived; }
    void InjectLink(std::string url, LinkMatchStrength strength);

private:
    core::MainLoop& loop;
    core::Lifetime lifetime;
    std::optional<ReceivedLink> waiting;
    ReportingEventSource<const ReceivedLink&> linkReceived;
};

}  // namespace platform::cloud
