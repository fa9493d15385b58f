// libFuzzer entry: any bytes either are refused as no device file, or dump to JSON that writes a device
// file dumping to the same JSON (the tool's dump, edit and write always round-trip). A broken promise
// aborts, as does any exception other than a refusal of the first reading.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "state/device_files/device_file_tool.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "round-trip promise broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::RunContext context;
    std::string json;
    try {
        json = Ostrevan::DeviceFileToJson({data, size});
    } catch (const platform::core::Exception&) {
        return 0;  // no device file: refused
    }
    try {
        const std::vector<std::uint8_t> written = Ostrevan::DeviceFileFromJson(json);
        const std::string again = Ostrevan::DeviceFileToJson(written);
        if (again != json) Broken("the written file dumps otherwise:\n" + json + "\n---\n" + again);
        if (Ostrevan::DeviceFileFromJson(again) != written) Broken("writing the same JSON twice differs");
    } catch (const std::exception& e) {
        Broken(std::string("a dump does not write back: ") + e.what() + "\n" + json);
    }
    return 0;
}
