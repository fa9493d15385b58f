#pragma once
// Where the reference formatter (Mono running the interop driver) is, when the build found it.

#include <optional>
#include <string>

namespace platform::nrbf::testing {

struct ReferenceFormatter {
    std::string Mono;    // the runtime
    std::string Driver;  // NrbfInterop.exe
};

/// The reference formatter; none when Mono was missing at build time.
std::optional<ReferenceFormatter> FindReferenceFormatter();

}  // namespace platform::nrbf::testing
