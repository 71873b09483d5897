/*
 * Turns a date written as yyyymmdd into a random seed, and keeps the day's best score and the
 * streak of days in the preferences. Begin marks today's run as active and pending;
 * SeedPendingScene then uses up the pending mark and reseeds the shared random generator, so Begin
 * has to come first. The active day outlasts that reseeding, until Finish clears it. Record
 * updates the stored standing and Shown only reads it, while the standing for the result screen is
 * held in memory.
 */
#include "game/replay/DailyChallenge.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/WallClock.h"
#include "engine/storage/Preferences.h"
#include "game/replay/ReplayKey.h"

namespace brisvane {
namespace {

struct State {
    int active = 0;
    bool pending = false;
    bool hasLast = false;
    DailyChallenge::Standing last;
};
State& S() {
    static State s;
    return s;
}

bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[(m - 1) % 12];
}

}  // namespace

uint64_t DailyChallenge::SeedFor(int day) {
    char text[40];
    std::snprintf(text, sizeof text, "brisvane daily %04d-%02d-%02d", day / 10000, day / 100 % 100,
                  day % 100);
    const std::string hex = Sha256Hex(text);
    uint64_t seed = 0;
    // Sixteen hex digits of four bits fill the 64 bits, first digit on top: a digest starting "1f"
    // gives a top byte of 0x1f. The arithmetic relies on lower-case digits.
    for (int i = 0; i < 16; ++i) {
        const char c = hex[static_cast<size_t>(i)];
        seed = seed << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return seed;
}

int DailyChallenge::Today() {
    return engine::LocalTime::CalendarDay(engine::WallClock::NowMs());
}

int DailyChallenge::NextDay(int day) {
    int y = day / 10000, m = day / 100 % 100, d = day % 100;
    // A day of 0, the default when nothing was played yet, has month 0 and gives 1, which matches
    // no real date, so Record starts the streak at 1.
    if (m < 1 || m > 12) return day + 1;
    // 20241231 becomes day 32 of 31, so day 1 of month 13, so 20250101.
    if (++d > DaysIn(y, m)) {
        d = 1;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return y * 10000 + m * 100 + d;
}

DailyChallenge::Standing DailyChallenge::Record(int day, int score) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    const int last = prefs.GetInt(kLastDayKey, 0);
    int streak = prefs.GetInt(kStreakKey, 0);
    if (last == day)
        streak = std::max(streak, 1);
    else
        streak = NextDay(last) == day ? streak + 1 : 1;
    // A best stored for another day counts as 0.
    int best = prefs.GetInt(kBestDayKey, 0) == day ? prefs.GetInt(kBestKey, 0) : 0;
    best = std::max(best, score);
    prefs.SetInt(kLastDayKey, std::max(last, day));
    prefs.SetInt(kStreakKey, streak);
    prefs.SetInt(kBestKey, best);
    prefs.SetInt(kBestDayKey, day);
    prefs.Save();
    return {best, streak};
}

DailyChallenge::Standing DailyChallenge::Shown(int day) {
    const engine::Preferences& prefs = engine::Preferences::Shared();
    const int last = prefs.GetInt(kLastDayKey, 0);
    Standing s;
    s.best = prefs.GetInt(kBestDayKey, 0) == day ? prefs.GetInt(kBestKey, 0) : 0;
    s.streak = last == day || NextDay(last) == day ? prefs.GetInt(kStreakKey, 0) : 0;
    return s;
}

const DailyChallenge::Standing* DailyChallenge::LastStanding() {
    return S().hasLast ? &S().last : nullptr;
}

void DailyChallenge::SetLastStanding(const Standing* standing) {
    S().hasLast = standing != nullptr;
    if (standing) S().last = *standing;
}

void DailyChallenge::Begin() {
    S().active = Today();
    S().pending = true;
    engine::Log::Info("Daily challenge of " + std::to_string(S().active) + " begins");
}

int DailyChallenge::ActiveDay() {
    return S().active;
}

void DailyChallenge::Finish() {
    S().active = 0;
    S().pending = false;
}

bool DailyChallenge::SeedPendingScene() {
    if (!S().pending) return false;
    S().pending = false;
    engine::Random::Seed(SeedFor(S().active));
    return true;
}

}  // namespace brisvane
