#pragma once
// Regex: a regular expression compiled once and matched many times, on RE2. RE2 matches in time linear in
// the text, so no match needs a time-out. Patterns are UTF-8 and case-sensitive; RE2's `\s` is ASCII
// only, so a pattern that means Unicode white space spells the class out (`[\t\n\v\f\r\x{85}\p{Z}]`). A
// pattern that does not compile matches nothing and says why in `Error()`.

#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace platform::core {

class Regex {
public:
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    /// False when the pattern did not compile.
    bool Ok() const;
    /// Why the pattern did not compile; empty when it did.
    const std::string& Error() const { return error; }
    /// True when the pattern matches the whole text.
    bool FullMatch(std::string_view text) const;
    /// True when the pattern matches somewhere in the text.
    bool PartialMatch(std::string_view text) const;

private:
    std::unique_ptr<re2::RE2> re;
    std::string error;
};

}  // namespace platform::core
