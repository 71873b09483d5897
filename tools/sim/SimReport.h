#pragma once
// The balancing simulator's figures: one run's summary read from the game's run dump, the figures of
// many runs at one accuracy, and the table, CSV and score chart made from them. Pure functions of their
// inputs, so the same runs always give the same report.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace brisvane::sim {

// What one run of the game showed, counted up to the end of its first run (or the last frame).
struct RunSummary {
    bool ok = false;        // the dump could be read
    bool finished = false;  // the run ended (the hero died for good) before the last frame
    int score = 0;
    int landings = 0;  // judged landings on new blocks
    int perfect = 0;
    int great = 0;
    int coins = 0;                      // coins held at the end (the run starts from an empty record)
    std::optional<int> chapter;         // highest chapter reached, when the run logs chapters
    int bossesWon = 0;                  // boss fights won, when the run logs them
    bool bossEventsSeen = false;        // whether any boss event was logged at all
    std::map<std::string, int> deaths;  // final deaths by cause
    std::map<std::string, int> falls;   // hearts lost by cause, the final one included
    uint64_t frames = 0;
};

// Reads a run dump (the game's --dump-run JSON). A dump that is not an object with an events array gives
// a summary with ok false.
RunSummary SummariseRun(const nlohmann::json& dump);

// The figures of many runs at one accuracy.
struct Figures {
    float accuracy = 0;
    int runs = 0;                             // runs that gave a dump
    int failed = 0;                           // runs whose game did not give a readable dump
    int finished = 0;                         // runs that ended before the last frame
    int p10 = 0, p50 = 0, p90 = 0, best = 0;  // score percentiles (nearest rank) and the highest
    double meanScore = 0;
    double landingsPerRun = 0;
    double perfectShare = 0;  // of judged landings
    double greatShare = 0;
    double coinsPerRun = 0;
    std::optional<double> chapterReached;   // mean highest chapter, when chapters are logged
    std::optional<double> bossesWonPerRun;  // when boss events are logged
    std::map<std::string, int> deaths;
    std::map<std::string, int> falls;
    std::vector<int> scores;  // every run's score, ascending
};

// Nearest-rank percentile of ascending values (0 for none).
int Percentile(const std::vector<int>& ascending, double p);
// Adds up the runs (failed runs are those with ok false).
Figures Aggregate(float accuracy, const std::vector<RunSummary>& runs);

// The report as a plain-text table, one row per accuracy.
std::string Table(const std::vector<Figures>& all);
// The report as CSV with a header line.
std::string Csv(const std::vector<Figures>& all);
// An SVG chart of the score distribution per accuracy (a histogram line each).
std::string ScoreChartSvg(const std::vector<Figures>& all);

}  // namespace brisvane::sim
