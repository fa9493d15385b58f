/*
 * Gives the Mono runtime and driver when the build defines both macros, and an empty optional
 * otherwise.
 */
#include "platform/nrbf/testing/reference_formatter.h"

namespace platform::nrbf::testing {

std::optional<ReferenceFormatter> FindReferenceFormatter() {
#if defined(OSTREVAN_NRBF_MONO) && defined(OSTREVAN_NRBF_INTEROP)
    return ReferenceFormatter{OSTREVAN_NRBF_MONO, OSTREVAN_NRBF_INTEROP};
#else
    return std::nullopt;
#endif
}

}  // namespace platform::nrbf::testing
