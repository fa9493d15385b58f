#pragma once
// A storable activity record and its list. Nothing in the game creates, stores or reads them; they are
// kept so the stored class set stays complete.

#include <cstdint>
#include <string>
#include <vector>

#include "state/date_time.h"

namespace Ostrevan {

struct Activity {
    std::string ActivityId;
    DateTime CreatedAt;
    std::string BadgeId;
    std::int32_t BadgeNum = 0;
    std::int32_t TreeCount = 0;
    std::string Type;
};

using ActivityList = std::vector<Activity>;

}  // namespace Ostrevan
