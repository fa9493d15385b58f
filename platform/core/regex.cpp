/*
 * Compiles a pattern with RE2 in the constructor and checks Ok() before each match, so a pattern
 * that failed to compile, or an object that was moved from and holds no pattern, matches nothing.
 */
#include "platform/core/regex.h"

#include <re2/re2.h>

namespace platform::core {

namespace {

re2::RE2::Options QuietOptions() {
    re2::RE2::Options options;
    // A bad pattern is reported through Error(), not printed to standard error.
    options.set_log_errors(false);
    return options;
}

}  // namespace

Regex::Regex(std::string_view pattern)
    : re(std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), QuietOptions())) {
    if (!re->ok()) error = re->error();
}

// Defined here, where re2::RE2 is a complete type, because unique_ptr needs that to delete it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Ok() const {
    return re && re->ok();
}

bool Regex::FullMatch(std::string_view text) const {
    return Ok() && re2::RE2::FullMatch(re2::StringPiece(text.data(), text.size()), *re);
}

bool Regex::PartialMatch(std::string_view text) const {
    return Ok() && re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re);
}

}  // namespace platform::core
