#pragma once
// The engine's log and its exception report. Both keep every entry in order so tests can read them;
// the app echoes them to standard output.

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

enum class LogLevel { Info, Warning, Error };

std::string_view LevelName(LogLevel level);

/// One line of the engine log.
struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

/// The engine's log: lines written straight to it carry no prefix of their own.
class EngineLog {
public:
    using Echo = std::function<void(const LogEntry&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    const std::deque<LogEntry>& Entries() const { return entries; }
    /// The texts of every entry, optionally of one level only.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    /// True when some line contains the fragment.
    bool Contains(std::string_view fragment) const;
    void Clear() { entries.clear(); }
    void SetEcho(Echo echo) { this->echo = std::move(echo); }
    /// Oldest lines are dropped beyond this many (a long app run); tests stay far below it.
    void SetCapacity(std::size_t capacity) { this->capacity = capacity; }

private:
    std::deque<LogEntry> entries;
    Echo echo;
    std::size_t capacity = 1'000'000;
};

/// The engine's exception report: the full text form of every failure that escaped a hook, a callback
/// or a fire-and-forget task.
class ExceptionReport {
public:
    using Echo = std::function<void(const std::string&)>;

    void Report(const std::exception_ptr& error);
    const std::vector<std::string>& Entries() const { return entries; }
    void Clear() { entries.clear(); }
    void SetEcho(Echo echo) { this->echo = std::move(echo); }

private:
    std::vector<std::string> entries;
    Echo echo;
};

}  // namespace platform::core
