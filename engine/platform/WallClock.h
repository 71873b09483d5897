#pragma once
// The wall clock: milliseconds since the Unix epoch (UTC) and the local date and time as text. Tests may
// replace the clock so that dates and their order are fixed.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class WallClock {
public:
    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t NowMs();
    // Replaces the clock (any thread may read it); an empty function restores the system clock.
    static void SetSource(std::function<std::int64_t()> source);
    // The local date and time of ms in the locale's default form ("%c").
    static std::string LocalDateTime(std::int64_t ms);
    // Milliseconds since the local midnight of the day that holds ms.
    static std::int64_t LocalTimeOfDayMs(std::int64_t ms);
};

}  // namespace engine
