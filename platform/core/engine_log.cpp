/*
 * Stores log lines and failure reports in order of arrival and passes each new one to an optional
 * echo. Queries scan the stored entries and return copies of their texts.
 */
#include "platform/core/engine_log.h"

#include "platform/core/error.h"

namespace platform::core {

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    // Reached only by a value outside the three enumerators.
    return "Info";
}

void EngineLog::Write(LogLevel level, std::string_view text) {
    // Added first and trimmed from the front afterwards: with a capacity of 3, a fourth entry
    // pushes out the oldest.
    entries.push_back(LogEntry{level, std::string(text)});
    while (entries.size() > capacity) entries.pop_front();
    if (echo) echo(entries.back());
}

std::vector<std::string> EngineLog::Texts() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.Text);
    return out;
}

std::vector<std::string> EngineLog::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (e.Level == level) out.push_back(e.Text);
    return out;
}

bool EngineLog::Contains(std::string_view fragment) const {
    for (const auto& e : entries)
        if (e.Text.find(fragment) != std::string::npos) return true;
    return false;
}

void ExceptionReport::Report(const std::exception_ptr& error) {
    // Turned into text at once, so the report does not keep the exception object alive.
    entries.push_back(FullText(error));
    if (echo) echo(entries.back());
}

}  // namespace platform::core
