/*
 * Turns the event log of each simulated run into counts, and the counts of many runs into a table,
 * a CSV text or an SVG chart. SummariseRun walks one dump in event order, and Aggregate adds up
 * the summaries for one accuracy. The three writers take one Figures per accuracy and rely on what
 * Aggregate leaves there: scores in ascending order, and empty optionals for things the runs never
 * logged. No state is kept between calls.
 */
#include "tools/sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace brisvane::sim {
namespace {

// A missing key or a value that is no number gives the fallback, so an odd event does not end the
// whole summary. Fractions are accepted and cut: 3.7 gives 3.
int IntOf(const nlohmann::json& o, const char* key, int fallback = 0) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<int>() : fallback;
}

// Events without a usable text are still counted, under the name "unknown".
std::string TextOf(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : "unknown";
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Keeps "never logged" apart from a real zero, which prints as 0.00.
std::string Optional(const std::optional<double>& v, int decimals) {
    return v ? Fixed(*v, decimals) : "n/a";
}

// The map is sorted by cause, so equal counts give equal text: pit 3 and spike 1 give "pit=3
// spike=1". The CSV passes a semicolon, since a comma would split the column.
std::string Causes(const std::map<std::string, int>& m, char sep) {
    if (m.empty()) return "0";
    std::string out;
    for (const auto& [cause, n] : m) {
        if (!out.empty()) out += sep;
        out += cause + "=" + std::to_string(n);
    }
    return out;
}

}  // namespace

// Scores in the events are taken as running totals: each replaces the one before, and an event
// without a score leaves it as it was.
RunSummary SummariseRun(const nlohmann::json& dump) {
    RunSummary s;
    if (!dump.is_object() || !dump.contains("events") || !dump["events"].is_array()) return s;
    s.ok = true;
    s.frames = dump.value("frames", uint64_t{0});
    s.coins = IntOf(dump, "coins");
    // Only a starting value. A run_end event with a score replaces it, so play after the first run
    // does not count.
    s.score = IntOf(dump, "score");
    for (const nlohmann::json& e : dump["events"]) {
        if (!e.is_object()) continue;
        const std::string type = TextOf(e, "type");
        if (type == "landing") {
            const std::string j = TextOf(e, "judgement");
            if (j == "Known") continue;  // a block landed on before scores nothing
            // Every judgement other than Known counts as a landing, even one that is neither
            // Perfect nor Great, so the two shares need not add up to 100%.
            ++s.landings;
            s.perfect += j == "Perfect";
            s.great += j == "Great";
            s.score = IntOf(e, "score", s.score);
        } else if (type == "fall") {
            ++s.falls[TextOf(e, "cause")];
        } else if (type == "death") {
            ++s.deaths[TextOf(e, "cause")];
            s.score = IntOf(e, "score", s.score);
        } else if (type == "chapter" || type == "chapter_clear") {
            // An event without a number gives -1 and is skipped, so chapter stays empty unless a
            // real one was logged. The highest wins: 1, 2 and then a clear of 1 give 2.
            const int c = IntOf(e, "chapter", -1);
            if (c >= 0) s.chapter = std::max(s.chapter.value_or(0), c);
        } else if (type.rfind("boss", 0) == 0) {
            // Any type that starts with "boss" shows that fights are logged, so a run that loses
            // them all reports 0 wins and not "n/a".
            s.bossEventsSeen = true;
            if (type == "boss_defeated" || type == "boss_won") ++s.bossesWon;
        } else if (type == "run_end") {
            s.finished = true;
            s.score = IntOf(e, "score", s.score);
            break;  // one run per game: what follows belongs to the next run
        }
    }
    return s;
}

// Finds the rank counted from 1, rounded up, then steps back to an index. For 10, 20, 30, 40 the
// 50th percentile has rank 2 and gives 20; the 90th has rank 3.6, rounded up to 4, and gives 40.
// The input must already be sorted.
int Percentile(const std::vector<int>& ascending, double p) {
    if (ascending.empty()) return 0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(ascending.size()));
    const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    // Keeps a p above 100 on the last value.
    return ascending[std::min(i, ascending.size() - 1)];
}

// A run with ok false is only counted as failed; its figures enter no sum, so it does not pull the
// means down.
Figures Aggregate(float accuracy, const std::vector<RunSummary>& runs) {
    Figures f;
    f.accuracy = accuracy;
    long landings = 0, perfect = 0, great = 0, coins = 0, bosses = 0, chapters = 0, scoreSum = 0;
    int chapterRuns = 0;
    bool bossSeen = false;
    for (const RunSummary& r : runs) {
        if (!r.ok) {
            ++f.failed;
            continue;
        }
        ++f.runs;
        f.finished += r.finished;
        f.scores.push_back(r.score);
        scoreSum += r.score;
        landings += r.landings;
        perfect += r.perfect;
        great += r.great;
        coins += r.coins;
        bosses += r.bossesWon;
        bossSeen = bossSeen || r.bossEventsSeen;
        // Runs without a chapter are left out of this mean: 2, none and 3 give 2.5, not 1.67.
        if (r.chapter) {
            chapters += *r.chapter;
            ++chapterRuns;
        }
        for (const auto& [c, n] : r.deaths) f.deaths[c] += n;
        for (const auto& [c, n] : r.falls) f.falls[c] += n;
    }
    // The percentiles, the best score and the chart all depend on this order.
    std::sort(f.scores.begin(), f.scores.end());
    if (f.runs > 0) {
        f.p10 = Percentile(f.scores, 10);
        f.p50 = Percentile(f.scores, 50);
        f.p90 = Percentile(f.scores, 90);
        f.best = f.scores.back();
        f.meanScore = static_cast<double>(scoreSum) / f.runs;
        f.landingsPerRun = static_cast<double>(landings) / f.runs;
        f.coinsPerRun = static_cast<double>(coins) / f.runs;
        // One boss event in any run is enough, and the sum is then divided by all the readable
        // runs.
        if (bossSeen) f.bossesWonPerRun = static_cast<double>(bosses) / f.runs;
        if (chapterRuns) f.chapterReached = static_cast<double>(chapters) / chapterRuns;
    }
    // The landings of all runs are pooled, so long runs weigh more: 1 perfect of 2 and 9 of 98
    // give 10%, not the 30% of averaging the two shares.
    if (landings > 0) {
        f.perfectShare = static_cast<double>(perfect) / landings;
        f.greatShare = static_cast<double>(great) / landings;
    }
    return f;
}

std::string Table(const std::vector<Figures>& all) {
    std::ostringstream out;
    char line[512];
    // The widths must match those of the rows below. The share columns are 7 wide here and 6 plus
    // the percent sign there.
    std::snprintf(line, sizeof line, "%-8s %6s %6s %6s %6s %6s %6s %8s %8s %7s %7s %8s %8s %8s  %s\n",
                  "accuracy", "runs", "ended", "p10", "p50", "p90", "best", "landings", "coins", "perfect",
                  "great", "chapter", "bosses", "failed", "deaths by cause (hearts lost by cause)");
    out << line;
    for (const Figures& f : all) {
        // The strings behind c_str() are temporaries that live until this call ends, so their
        // pointers must not be kept.
        std::snprintf(line, sizeof line,
                      "%-8.2f %6d %6d %6d %6d %6d %6d %8.1f %8.1f %6.1f%% %6.1f%% %8s %8s %8d  %s (%s)\n",
                      f.accuracy, f.runs, f.finished, f.p10, f.p50, f.p90, f.best, f.landingsPerRun,
                      f.coinsPerRun, 100 * f.perfectShare, 100 * f.greatShare,
                      Optional(f.chapterReached, 2).c_str(), Optional(f.bossesWonPerRun, 2).c_str(), f.failed,
                      Causes(f.deaths, ' ').c_str(), Causes(f.falls, ' ').c_str());
        out << line;
    }
    return out.str();
}

// Header and row list the columns in the same order and must be changed together. Shares stay
// fractions: 0.2500 here is 25.0% in the table.
std::string Csv(const std::vector<Figures>& all) {
    std::ostringstream out;
    out << "accuracy,runs,failed,ended,score_p10,score_p50,score_p90,score_best,score_mean,landings_per_run,"
           "perfect_share,great_share,coins_per_run,chapter_reached,bosses_won_per_run,deaths_by_cause,"
           "hearts_lost_by_cause\n";
    for (const Figures& f : all)
        out << Fixed(f.accuracy, 3) << ',' << f.runs << ',' << f.failed << ',' << f.finished << ',' << f.p10
            << ',' << f.p50 << ',' << f.p90 << ',' << f.best << ',' << Fixed(f.meanScore, 3) << ','
            << Fixed(f.landingsPerRun, 3) << ',' << Fixed(f.perfectShare, 4) << ',' << Fixed(f.greatShare, 4)
            << ',' << Fixed(f.coinsPerRun, 3) << ',' << Optional(f.chapterReached, 3) << ','
            << Optional(f.bossesWonPerRun, 3) << ',' << Causes(f.deaths, ';') << ',' << Causes(f.falls, ';')
            << '\n';
    return out.str();
}

// Works in two passes, because all lines share one scale: the first finds the highest score and
// the largest share, the second draws one stepped line per accuracy.
std::string ScoreChartSvg(const std::vector<Figures>& all) {
    constexpr int kWidth = 800, kHeight = 420, kLeft = 60, kRight = 20, kTop = 30, kBottom = 50, kBins = 20;
    int maxScore = 1;
    for (const Figures& f : all)
        if (!f.scores.empty()) maxScore = std::max(maxScore, f.scores.back());
    // The 1 added keeps the top score inside the last bin. With a top score of 100 the width is
    // ceil(101 / 20) = 6 and 100 falls in bin 16; a width of 100 / 20 = 5 would put it in bin 20,
    // one past the end.
    const double binWidth = std::max(1.0, std::ceil((maxScore + 1) / static_cast<double>(kBins)));
    std::vector<std::vector<double>> shares;
    // Starts above zero because y divides by it, even when no accuracy has a score.
    double maxShare = 0.01;
    for (const Figures& f : all) {
        std::vector<double> bins(kBins, 0.0);
        for (int s : f.scores) bins[std::min(kBins - 1, static_cast<int>(s / binWidth))] += 1.0;
        for (double& b : bins) {
            // Divided by this accuracy's own number of runs, so lines from different numbers of
            // runs can be compared.
            b = f.scores.empty() ? 0 : b / static_cast<double>(f.scores.size());
            maxShare = std::max(maxShare, b);
        }
        shares.push_back(std::move(bins));
    }
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto x = [&](double bin) { return kLeft + plotW * bin / kBins; };
    // SVG counts y downwards, so the largest share lies at 30, the top of the plot, and a share of
    // 0 at 370, on the axis.
    auto y = [&](double share) { return kTop + plotH * (1 - share / maxShare); };
    static const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                     "#9467bd", "#8c564b", "#e377c2"};
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kLeft
        << "\" y=\"18\" font-size=\"14\">Score distribution per accuracy (share of runs)</text>\n"
        << "<line x1=\"" << kLeft << "\" y1=\"" << kTop + plotH << "\" x2=\"" << kLeft + plotW << "\" y2=\""
        << kTop + plotH << "\" stroke=\"black\"/>\n"
        << "<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\"" << kTop + plotH
        << "\" stroke=\"black\"/>\n";
    // Draws five labels on each axis. The score labels stand at bins 0, 5, 10, 15 and 20, which
    // with a bin width of 6 read 0, 30, 60, 90 and 120.
    for (int i = 0; i <= 4; ++i) {
        const double share = maxShare * i / 4;
        out << "<text x=\"" << kLeft - 6 << "\" y=\"" << Fixed(y(share) + 4, 1) << "\" text-anchor=\"end\">"
            << Fixed(100 * share, 0) << "%</text>\n";
        const double bin = kBins * i / 4.0;
        out << "<text x=\"" << Fixed(x(bin), 1) << "\" y=\"" << kTop + plotH + 16
            << "\" text-anchor=\"middle\">" << static_cast<int>(bin * binWidth) << "</text>\n";
    }
    out << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 12
        << "\" text-anchor=\"middle\">score</text>\n";
    for (size_t a = 0; a < all.size(); ++a) {
        // The colours start again after the seventh accuracy.
        const char* colour = kColours[a % (sizeof kColours / sizeof *kColours)];
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        // Two points at the same height give each bin a flat top. The next bin starts at the same
        // x, so the line between them is a vertical step.
        for (int b = 0; b < kBins; ++b)
            out << Fixed(x(b), 1) << ',' << Fixed(y(shares[a][b]), 1) << ' ' << Fixed(x(b + 1), 1) << ','
                << Fixed(y(shares[a][b]), 1) << ' ';
        out << "\"/>\n<text x=\"" << kLeft + plotW - 120 << "\" y=\"" << kTop + 16 * (a + 1) << "\" fill=\""
            << colour << "\">accuracy " << Fixed(all[a].accuracy, 2) << " (" << all[a].runs
            << " runs)</text>\n";
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace brisvane::sim
