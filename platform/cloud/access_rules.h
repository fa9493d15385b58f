#pragma once
// The server's table of access rules. A rule is registered under a document path pattern whose
// segments are literals, "{name}" (one segment) or, last, "{name=**}" (one or more segments). An access
// is allowed when some rule whose pattern matches its path allows it; with no matching rule it is
// denied.

#include <string>
#include <vector>

#include "platform/cloud/server_hooks.h"

namespace platform::cloud {

class AccessRules {
public:
    void Add(std::string pattern, AccessRule rule);
    /// Fills `request.Params` from the matching pattern and decides.
    bool Allows(AccessRequest request) const;

private:
    struct Entry {
        std::vector<std::string> segments;
        AccessRule rule;
    };
    std::vector<Entry> entries;
};

}  // namespace platform::cloud
