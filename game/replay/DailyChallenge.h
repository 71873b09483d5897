#pragma once
// The daily challenge: one seed per calendar date, the same on every installation, with its own best score
// for the day and a streak of consecutive days played.
//
// The seed of a date is the first eight bytes, read big-endian, of the SHA-256 digest of the ASCII text
// "brisvane daily YYYY-MM-DD" (the date with zero-padded month and day, no line end). It depends on nothing
// but the date, so every installation draws the same level on the same day. The date is the local calendar
// date of the wall clock.

#include <cstdint>
#include <string>

namespace brisvane {

class DailyChallenge {
public:
    // Preference keys: the day last played (yyyymmdd), the streak, the day's best and the day it is for.
    static constexpr const char* kLastDayKey = "DailyLastDay";
    static constexpr const char* kStreakKey = "DailyStreak";
    static constexpr const char* kBestKey = "DailyBest";
    static constexpr const char* kBestDayKey = "DailyBestDay";

    // The seed of a calendar day given as yyyymmdd.
    static uint64_t SeedFor(int day);
    // The local calendar day (yyyymmdd) of the wall clock.
    static int Today();
    // The day after day (yyyymmdd), across months and years.
    static int NextDay(int day);

    struct Standing {
        int best = 0;
        int streak = 0;
    };
    // What a finished daily run of score on day makes of the stored standing: the day's best (a new day
    // starts from this run) and the streak (one more when the last day played was the day before, the same
    // on the same day, otherwise 1).
    static Standing Record(int day, int score);
    // The standing shown for day: its best (0 when not played) and the streak (0 when it is broken).
    static Standing Shown(int day);

    // The standing made by the last daily run, until the next run starts (the result screen shows it).
    static const Standing* LastStanding();
    static void SetLastStanding(const Standing* standing);

    // Starts a daily-challenge run of today: the next game scene draws its level from today's seed.
    static void Begin();
    // The day of the daily run under way, or 0 (an ordinary run).
    static int ActiveDay();
    // Ends the daily run (back to ordinary runs after its result screen).
    static void Finish();
    // The next game scene's level is drawn from the day's seed: called as the game scene is about to be
    // built; true when it reseeded.
    static bool SeedPendingScene();
};

}  // namespace brisvane
