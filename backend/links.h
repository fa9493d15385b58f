#pragma once
// `Links`: listens for dynamic links on the run's dynamic-link client once the start-up sequence has
// started it with the backend available. A received link is only logged, with its address as
// received and the client's match strength.

#include "platform/cloud/dynamic_links_client.h"

namespace Ostrevan {

class Links {
public:
    Links() = delete;

    /// Logs its start; the first call in a run installs the link handler when the backend is
    /// available.
    static void Init();
    /// Does nothing.
    static void DoSomething() {}

private:
    struct RunState;
    static RunState& Current();
    static void HandleDynamicLinkReceived(const platform::cloud::ReceivedLink& link);
};

}  // namespace Ostrevan
