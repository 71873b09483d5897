#pragma once
// Local calendar dates and times of the wall clock: the text form the rewards store ("yyyy/MM/dd
// HH:mm:ss"), ISO-8601 start times for scripted runs, calendar days for "a later date", and a wall clock
// that starts at a given time and runs with the main loop's real time, so stepped runs repeat exactly.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/App.h"

namespace engine {

class LocalTime {
public:
    // ms (since the epoch) as local "yyyy/MM/dd HH:mm:ss".
    static std::string Format(std::int64_t ms);
    // Local "yyyy/MM/dd HH:mm:ss" back to ms; nothing for any other text or an impossible date.
    static std::optional<std::int64_t> Parse(std::string_view text);
    // Local ISO-8601 "YYYY-MM-DDTHH:MM[:SS]" (a space may stand for the T) to ms; nothing otherwise.
    static std::optional<std::int64_t> ParseIso(std::string_view text);
    // The local calendar day that holds ms as year * 10000 + month * 100 + day: later days compare
    // greater.
    static int CalendarDay(std::int64_t ms);
};

// While it lives, the wall clock reads start plus the main loop's real time since it was made. The main
// loop moves it at the start of each frame; other threads read the last value.
class SteppedWallClock : public AppModule {
public:
    explicit SteppedWallClock(std::int64_t startMs);
    ~SteppedWallClock() override;
    SteppedWallClock(const SteppedWallClock&) = delete;
    SteppedWallClock& operator=(const SteppedWallClock&) = delete;

    void PollInput() override;

private:
    std::int64_t _startMs;
    double _startReal;
    std::atomic<std::int64_t> _nowMs;
};

}  // namespace engine
