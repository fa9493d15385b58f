/*
 * Turns typed digits into a year and judges it against limits held in the run context, so every
 * caller in a run sees the same settings.
 */
#include "shell/birth_year_check.h"

#include <charconv>

#include "platform/core/run_context.h"
#include "platform/device/calendar.h"

namespace Ostrevan {

struct BirthYearCheck::RunState {
    GuardSettings settings;
};

BirthYearCheck::RunState& BirthYearCheck::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

const GuardSettings& BirthYearCheck::Settings() {
    return Current().settings;
}
void BirthYearCheck::SetSettings(GuardSettings settings) {
    Current().settings = settings;
}

int BirthYearCheck::ParseYear(std::string_view digits) {
    if (digits.size() != 4) return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    int year = 0;
    // Four checked digits reach 9999 at most, so the conversion cannot fail or overflow.
    std::from_chars(digits.data(), digits.data() + digits.size(), year);
    return year;
}

bool BirthYearCheck::Accepts(int year) {
    const GuardSettings& settings = Settings();
    // Only years are compared: in 2024 with a minimum age of 18, 2006 passes and 2007 does not.
    return year >= settings.EarliestBirthYear &&
           year <= platform::device::LocalNowParts().Year - settings.MinimumAge;
}

}  // namespace Ostrevan
