#pragma once
// BirthYearCheck: the rule of the parental gate and the gate panel. Four held digits are read as a
// decimal year (0 when they are not four digits); the year passes when it is at least the earliest
// accepted birth year and at most the local calendar year minus the minimum age. The two settings live
// for the run; the app's set-up may replace the defaults.

#include <string_view>

namespace Ostrevan {

struct GuardSettings {
    /// The earliest accepted year of birth.
    int EarliestBirthYear = 1900;
    /// The minimum age in whole years.
    int MinimumAge = 18;
};

class BirthYearCheck {
public:
    static const GuardSettings& Settings();
    static void SetSettings(GuardSettings settings);

    /// The year of four digit characters, 0 when they are not that.
    static int ParseYear(std::string_view digits);
    static bool Accepts(int year);

private:
    struct RunState;
    static RunState& Current();
};

}  // namespace Ostrevan
