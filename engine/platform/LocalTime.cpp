/*
 * Converts between epoch milliseconds and local calendar text or day numbers, and drives a wall
 * clock from the main loop's real time. Both parsers check the text's shape first, read its fields
 * with Digits and hand them to FromFields, which lets mktime apply the local time zone. Formatting
 * and day numbers go the other way through Local. The clock installs itself as the WallClock
 * source for its lifetime and advances only in PollInput.
 */
#include "engine/platform/LocalTime.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Time.h"
#include "engine/platform/WallClock.h"

namespace engine {
namespace {

std::tm Local(std::int64_t ms) {
    // Rounds down for times before the epoch too: -1 ms gives (-1 - 999) / 1000 = -1, where plain
    // division would give second 0.
    std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

// Reads exactly n digits at text[at].
bool Digits(std::string_view text, std::size_t at, std::size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// A local time from its fields; nothing when a field is out of range or the day does not exist (mktime
// would roll 31 February into March).
std::optional<std::int64_t> FromFields(int year, int month, int day, int hour, int minute, int second) {
    // Hour, minute and second need no lower bound, as Digits cannot yield a negative number.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Negative leaves mktime to work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime normalises tm in place, so 31 February comes back as a day in March and no longer
    // matches.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;
    return static_cast<std::int64_t>(t) * 1000;
}

}  // namespace

std::string LocalTime::Format(std::int64_t ms) {
    const std::tm tm = Local(ms);
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<std::int64_t> LocalTime::Parse(std::string_view t) {
    int y, mo, d, h, mi, s;
    if (t.size() != 19 || t[4] != '/' || t[7] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    if (!Digits(t, 0, 4, y) || !Digits(t, 5, 2, mo) || !Digits(t, 8, 2, d) || !Digits(t, 11, 2, h) ||
        !Digits(t, 14, 2, mi) || !Digits(t, 17, 2, s))
        return std::nullopt;
    return FromFields(y, mo, d, h, mi, s);
}

std::optional<std::int64_t> LocalTime::ParseIso(std::string_view t) {
    int y, mo, d, h, mi, s = 0;
    // The length test comes first, so the indexing after it stays in range. With 16 characters, s
    // keeps its 0.
    if ((t.size() != 16 && t.size() != 19) || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') ||
        t[13] != ':')
        return std::nullopt;
    if (!Digits(t, 0, 4, y) || !Digits(t, 5, 2, mo) || !Digits(t, 8, 2, d) || !Digits(t, 11, 2, h) ||
        !Digits(t, 14, 2, mi))
        return std::nullopt;
    if (t.size() == 19 && (t[16] != ':' || !Digits(t, 17, 2, s))) return std::nullopt;
    return FromFields(y, mo, d, h, mi, s);
}

int LocalTime::CalendarDay(std::int64_t ms) {
    const std::tm tm = Local(ms);
    // 9 March 2024 gives 20240309.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

SteppedWallClock::SteppedWallClock(std::int64_t startMs)
    : _startMs(startMs), _startReal(Time::RealTime()), _nowMs(startMs) {
    WallClock::SetSource([this] { return _nowMs.load(std::memory_order_relaxed); });
}

SteppedWallClock::~SteppedWallClock() {
    // The source captures this, so it must be removed before the object goes.
    WallClock::SetSource({});
}

void SteppedWallClock::PollInput() {
    const double elapsed = Time::RealTime() - _startReal;
    // Computed from the start each time, so rounding does not add up over frames; 0.5 rounds to
    // the nearest millisecond.
    _nowMs.store(_startMs + static_cast<std::int64_t>(elapsed * 1000.0 + 0.5), std::memory_order_relaxed);
}

}  // namespace engine
