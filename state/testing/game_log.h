#pragma once
// Test helper: the lines the game wrote through `Log`, without their "==> HH:mm:ss.fff: " prefix, with
// their levels, so a test can state exactly what a reader of the log sees.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"

namespace Ostrevan::testing {

struct GameLogLine {
    platform::core::LogLevel Level = platform::core::LogLevel::Info;
    std::string Message;
    friend bool operator==(const GameLogLine&, const GameLogLine&) = default;
};

inline std::vector<GameLogLine> GameLog(platform::core::RunContext& context) {
    constexpr std::string_view prefix = "==> 00:00:00.000: ";
    std::vector<GameLogLine> lines;
    for (const auto& entry : context.Log().Entries()) {
        std::string text = entry.Text;
        if (text.rfind("==> ", 0) == 0 && text.size() >= prefix.size()) text.erase(0, prefix.size());
        lines.push_back({entry.Level, text});
    }
    return lines;
}

inline GameLogLine Error(std::string message) {
    return {platform::core::LogLevel::Error, std::move(message)};
}
inline GameLogLine Warning(std::string message) {
    return {platform::core::LogLevel::Warning, std::move(message)};
}
inline GameLogLine Info(std::string message) {
    return {platform::core::LogLevel::Info, std::move(message)};
}

inline std::ostream& operator<<(std::ostream& out, const GameLogLine& line) {
    return out << platform::core::LevelName(line.Level) << ": " << line.Message;
}

}  // namespace Ostrevan::testing
