#pragma once
// The device's culture: its name, the UI culture's name, and casing by its rules (ICU's data for the
// culture's language: Turkish dotted and dotless i, Greek final sigma, Dutch IJ, ...). Deterministic, so
// tests and every device give the same result for the same culture name; a name ICU does not know
// cases by the root rules.

#include <string>
#include <string_view>

namespace platform::device {

class Culture {
public:
    const std::string& Name() const { return name; }
    const std::string& UiName() const { return uiName; }
    void Set(std::string cultureName, std::string uiCultureName);

    /// Full lower and upper casing by the culture's rules (the length may change: "ß" upper is "SS").
    std::string ToLower(std::string_view text) const;
    std::string ToUpper(std::string_view text) const;
    /// Title casing: the first letter of every word by the culture's title case and the rest lower case;
    /// a word written wholly in capitals is taken for an acronym and kept. Words are Unicode's.
    std::string ToTitleCase(std::string_view text) const;

private:
    std::string name = "en-GB";
    std::string uiName = "en-GB";
};

}  // namespace platform::device
