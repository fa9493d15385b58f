#pragma once
// The typed read of a timestamp field of a cloud document, beside the other field reads of the records.

#include "platform/cloud/value.h"

namespace Ostrevan {

/// The time of a timestamp value (or of a server-timestamp marker's estimate); the epoch for anything
/// else, absent included.
inline platform::cloud::Timestamp DbTimestamp(const platform::cloud::Value* value) {
    if (value && value->IsTimestamp()) return value->AsTimestamp();
    if (value && value->IsServerTimestamp() && value->AsServerTimestamp().Estimate)
        return *value->AsServerTimestamp().Estimate;
    return {};
}

}  // namespace Ostrevan
