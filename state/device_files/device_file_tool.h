#pragma once
// The device-file tool: inspect and repair the two device files.
//   devicefile dump PATH         prints the graph of a cubs.bin or config.bin as JSON
//   devicefile write JSON PATH   writes a device file from such JSON ("-" reads standard input),
//                                through the same codec and the same durable save as the app
// The JSON has one object per stored object, its stored members under their plain names (no
// "<...>k__BackingField"), the lists as arrays and the dictionaries as objects keyed by member name;
// enumerations by member name (a stored number that names no member as that number), date-times as
// ISO 8601 with their kind ("Z" for UTC, an offset for local time, which keeps its wall-clock reading,
// neither for unspecified), absent texts as null. A cub list is a JSON array, the settings record an
// object. Reading is strict: every member must be there, once, with its type, and nothing else; the JSON
// nests at most 64 levels, and an error quotes at most a short prefix of a value. Files are read as the
// app reads them: regular files only, of bounded size.
//
// A malformed file or JSON gives one line on the error stream and status 1, and writes nothing.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrevan {

/// Runs the tool on the words after "devicefile"; returns the exit status (0; 1 on a failure; 2 on a
/// misuse, with the usage on the error stream). It runs in a run context of its own, so none may be
/// current when it is called.
int RunDeviceFileTool(std::span<const std::string> args, std::istream& in, std::ostream& out,
                      std::ostream& err);

/// The JSON form of a device file's bytes (either file); throws on bytes that are no device file. Needs
/// a current run context (reading logs the repairs it makes).
std::string DeviceFileToJson(std::span<const std::uint8_t> bytes);
/// The bytes of the device file that the JSON describes; throws, naming where, on JSON that is no
/// device file.
std::vector<std::uint8_t> DeviceFileFromJson(std::string_view json);

}  // namespace Ostrevan
