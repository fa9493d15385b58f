/*
 * Splits rule patterns into segments when they are added and, for each access, tries them in order
 * of registration against the split path. The first matching rule that returns true decides; a
 * rule that returns false or throws only passes the question on to the next.
 */
#include "platform/cloud/access_rules.h"

#include <stdexcept>

#include "platform/cloud/document_data.h"

namespace platform::cloud {
namespace {

// A static string, so that Param can return a reference that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// Clears params first, so captures from a pattern tried earlier do not reach the next rule. After
// a failed match params may hold partial captures.
bool Match(const std::vector<std::string>& pattern, const std::vector<std::string>& path,
           std::map<std::string, std::string, std::less<>>& params) {
    params.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string& p = pattern[i];
        const bool wildcard = p.size() > 2 && p.front() == '{' && p.back() == '}';
        // The size check demands at least one character of name: "{a=**}" has six.
        if (wildcard && p.size() > 5 && p.compare(p.size() - 4, 4, "=**}") == 0) {
            if (i + 1 != pattern.size() || path.size() <= i) return false;
            // With the pattern "docs/{rest=**}", the path "docs/a/b" gives rest = "a/b".
            std::string rest = path[i];
            for (std::size_t k = i + 1; k < path.size(); ++k) rest += "/" + path[k];
            params[p.substr(1, p.size() - 5)] = rest;
            return true;
        }
        if (i >= path.size()) return false;
        if (wildcard)
            params[p.substr(1, p.size() - 2)] = path[i];
        else if (p != path[i])
            return false;
    }
    // A path longer than the pattern does not match: "docs/{id}" refuses "docs/a/b".
    return pattern.size() == path.size();
}

}  // namespace

const std::string* AuthContext::ClaimText(std::string_view name) const {
    const Value* v = Claims.Find(name);
    return v && v->IsString() ? &v->AsString() : nullptr;
}

const std::string& AccessRequest::Param(std::string_view name) const {
    auto it = Params.find(name);
    return it == Params.end() ? Empty() : it->second;
}

void AccessRules::Add(std::string pattern, AccessRule rule) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const auto slash = pattern.find('/', start);
        segments.push_back(
            pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Leading, trailing and doubled slashes all end here: "a//b" splits into "a", "" and "b".
    for (const auto& s : segments)
        if (s.empty()) throw std::invalid_argument("access rule pattern has an empty segment: " + pattern);
    entries.push_back(Entry{std::move(segments), std::move(rule)});
}

bool AccessRules::Allows(AccessRequest request) const {
    const auto path = SplitPath(request.Path);
    if (!path) return false;
    for (const auto& e : entries) {
        if (!Match(e.segments, *path, request.Params)) continue;
        try {
            if (e.rule(request)) return true;
        } catch (...) {
            // A rule that fails denies.
        }
    }
    return false;
}

}  // namespace platform::cloud
