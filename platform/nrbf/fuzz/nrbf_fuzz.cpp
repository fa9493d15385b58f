// libFuzzer entry: any input either fails to decode cleanly, or decodes to a graph whose writing decodes
// to an equal graph and writes the same bytes again (and the sample schema's objects round-trip alike).
// A broken promise aborts, as does any exception other than the decoding error.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/nrbf/testing/property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::nrbf::testing::CheckCodecPromise({data, size});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "codec promise broken: %s\n", e.what());
        std::abort();
    }
    return 0;
}
