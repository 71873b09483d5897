/*
 * Reads the time from a replaceable source or else the system clock, and breaks a given time into
 * local date and time fields through Local.
 */
#include "engine/platform/WallClock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex& SourceLock() {
    static std::mutex m;
    return m;
}
std::function<std::int64_t()>& Source() {
    static std::function<std::int64_t()> source;
    return source;
}

std::tm Local(std::int64_t ms) {
    // Floor division, so that times before the epoch fall in the right second.
    std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

}  // namespace

std::int64_t WallClock::NowMs() {
    {
        std::lock_guard lock(SourceLock());
        // The source runs with the lock held, so SetSource cannot replace it mid-call; it must not
        // call NowMs or SetSource itself, as the mutex is not recursive.
        if (Source()) return Source()();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::SetSource(std::function<std::int64_t()> source) {
    std::lock_guard lock(SourceLock());
    Source() = std::move(source);
}

std::string WallClock::LocalDateTime(std::int64_t ms) {
    const std::tm tm = Local(ms);
    char text[64];
    // A text that does not fit makes n 0, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, "%c", &tm);
    return std::string(text, n);
}

std::int64_t WallClock::LocalTimeOfDayMs(std::int64_t ms) {
    const std::tm tm = Local(ms);
    // For ms = -1 this gives 999, matching the second -1 that Local's floor division picks.
    const std::int64_t inSecond = ((ms % 1000) + 1000) % 1000;
    return ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * std::int64_t{1000} + inSecond;
}

}  // namespace engine
