#pragma once
// Levelled log to stderr, with a capture that tests use to assert the game's quoted log lines.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// One captured line.
struct LogEntry {
    LogLevel level;
    std::string text;
};

// Process-wide log. Messages go to stderr at or above the threshold, and to every live capture.
class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // Lowest level printed to stderr (captures see everything).
    static void SetThreshold(LogLevel level);
    static LogLevel Threshold();
};

// Collects every line written while it lives; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    // True when some line equals text exactly.
    bool Contains(std::string_view text) const;
    // True when some line contains the fragment.
    bool ContainsFragment(std::string_view fragment) const;
    // Number of lines equal to text.
    int Count(std::string_view text) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> _entries;
};

}  // namespace engine
