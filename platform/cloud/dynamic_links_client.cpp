/*
 * Delivers injected links to subscribers, or holds one back while nobody is subscribed. InjectLink
 * and the callback given to linkReceived share the waiting slot.
 */
#include "platform/cloud/dynamic_links_client.h"

#include "platform/core/run_context.h"

namespace platform::cloud {

std::string_view MatchStrengthName(LinkMatchStrength strength) {
    switch (strength) {
        case LinkMatchStrength::NoMatch:
            return "NoMatch";
        case LinkMatchStrength::WeakMatch:
            return "WeakMatch";
        case LinkMatchStrength::StrongMatch:
            return "StrongMatch";
        case LinkMatchStrength::PerfectMatch:
            return "PerfectMatch";
    }
    return "NoMatch";
}

DynamicLinksClient::DynamicLinksClient()
    : loop(core::RunContext::Current().Loop()), linkReceived(loop, lifetime.Ref(), [this] {
          std::optional<std::tuple<ReceivedLink>> out;
          // Moving out of the optional leaves it engaged, so the reset is what keeps the link from
          // being handed out twice.
          if (waiting) out.emplace(std::move(*waiting));
          waiting.reset();
          return out;
      }) {}

void DynamicLinksClient::InjectLink(std::string url, LinkMatchStrength strength) {
    ReceivedLink link{std::move(url), strength};
    // The slot holds a single link: a second one injected before anyone subscribes replaces the
    // first.
    if (linkReceived.HandlerCount() == 0)
        waiting = std::move(link);
    else
        linkReceived.PostRaise(link);
}

}  // namespace platform::cloud
