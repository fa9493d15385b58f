/*
 * Copies the engine log's entries into lines of level and message, cutting the time prefix off
 * each text that has it, so filters and matchers can compare messages without depending on the
 * clock.
 */
#include "tests/support/log_matchers.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const LogLine& line) {
    return out << platform::core::LevelName(line.Level) << ": " << line.Message;
}

// The length test comes first so that the fixed positions after it lie inside the line; only the
// separators are compared, and a bare prefix gives an empty text.
std::string StripLogPrefix(const std::string& line) {
    // "==> HH:mm:ss.fff: " is 18 characters.
    if (line.size() >= 18 && line.compare(0, 4, "==> ") == 0 && line[6] == ':' && line[9] == ':' &&
        line[12] == '.' && line.compare(16, 2, ": ") == 0)
        return line.substr(18);
    return line;
}

std::vector<LogLine> LogLines(platform::core::RunContext& context) {
    std::vector<LogLine> lines;
    for (const auto& entry : context.Log().Entries())
        lines.push_back({entry.Level, StripLogPrefix(entry.Text)});
    return lines;
}

std::vector<LogLine> LinesAt(const std::vector<LogLine>& lines, LogLevel level) {
    std::vector<LogLine> out;
    for (const auto& line : lines)
        if (line.Level == level) out.push_back(line);
    return out;
}

std::vector<std::string> MessagesAt(const std::vector<LogLine>& lines, LogLevel level) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.Level == level) out.push_back(line.Message);
    return out;
}

}  // namespace testing_support
