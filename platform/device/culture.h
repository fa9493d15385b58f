#pragma once
// The device's culture: its name, the UI culture's name and title casing. Deterministic, so tests and
// every device give the same result for the same culture name.

#include <string>
#include <string_view>

namespace platform::device {

class Culture {
public:
    const std::string& Name() const { return name; }
    const std::string& UiName() const { return uiName; }
    void Set(std::string cultureName, std::string uiCultureName);

    /// Title casing: the first letter of every word upper case and the rest lower case; a word written
    /// wholly in capitals is taken for an acronym and kept. Words are runs of letters, digits and
    /// apostrophes.
    std::string ToTitleCase(std::string_view text) const;

private:
    std::string name = "en-GB";
    std::string uiName = "en-GB";
};

}  // namespace platform::device
