#pragma once
// The game's three-level log: every line is "==> ", the UTC time as "HH:mm:ss.fff: ", then the message.

#include <string>
#include <string_view>

namespace Ostrevan {

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    /// The prefix for the current UTC time of the main loop's clock.
    static std::string Prefix();
};

}  // namespace Ostrevan
