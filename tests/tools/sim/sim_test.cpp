// The balancing simulator: a run's summary from its dump, the figures of many runs adding up, the game's
// worker answering each run it is asked for, and the program giving the same report for the same seed
// whatever the thread count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/SimReport.h"

using namespace brisvane::sim;
using nlohmann::json;

namespace {

json Landing(const char* judgement, int score) {
    return {{"type", "landing"}, {"judgement", judgement}, {"score", score}};
}

TEST(SimSummary, CountsTheFirstRunOfADump) {
    json dump = {{"frames", 900}, {"score", 99}, {"coins", 7}, {"events", json::array()}};
    auto& ev = dump["events"];
    ev.push_back({{"type", "scene"}, {"name", "GameScene"}});
    ev.push_back(Landing("Perfect", 1));
    ev.push_back(Landing("Great", 2));
    ev.push_back(Landing("Known", 2));  // a block landed on before: no new landing
    ev.push_back(Landing("Plain", 4));  // a skip scores two
    ev.push_back({{"type", "fall"}, {"cause", "water"}, {"hearts", 2}});
    ev.push_back({{"type", "boss_start"}});
    ev.push_back({{"type", "boss_defeated"}});
    ev.push_back({{"type", "chapter"}, {"chapter", 2}});
    ev.push_back({{"type", "fall"}, {"cause", "ground"}, {"hearts", 0}});
    ev.push_back({{"type", "death"}, {"cause", "ground"}, {"score", 4}});
    ev.push_back({{"type", "run_end"}, {"score", 4}});
    ev.push_back(Landing("Perfect", 1));  // the next run: not counted
    ev.push_back({{"type", "death"}, {"cause", "water"}, {"score", 1}});

    const RunSummary s = SummariseRun(dump);
    EXPECT_TRUE(s.ok);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.score, 4);
    EXPECT_EQ(s.landings, 3);
    EXPECT_EQ(s.perfect, 1);
    EXPECT_EQ(s.great, 1);
    EXPECT_EQ(s.coins, 7);
    EXPECT_EQ(s.chapter, 2);
    EXPECT_TRUE(s.bossEventsSeen);
    EXPECT_EQ(s.bossesWon, 1);
    EXPECT_EQ(s.deaths, (std::map<std::string, int>{{"ground", 1}}));
    EXPECT_EQ(s.falls, (std::map<std::string, int>{{"ground", 1}, {"water", 1}}));
    EXPECT_EQ(s.frames, 900u);
}

TEST(SimSummary, UnfinishedRunsAndUnreadableDumps) {
    const struct {
        const char* name;
        json dump;
        bool ok, finished;
        int score;
    } cases[] = {
        {"no run end: the last landing's score",
         {{"score", 3}, {"events", {Landing("Great", 5)}}},
         true,
         false,
         5},
        {"no landings: the dump's score", {{"score", 0}, {"events", json::array()}}, true, false, 0},
        {"no events", {{"score", 3}}, false, false, 0},
        {"events not a list", {{"events", 3}}, false, false, 0},
        {"not an object", json::array({1, 2}), false, false, 0},
        {"a parse failure", json(json::value_t::discarded), false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunSummary s = SummariseRun(c.dump);
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(s.finished, c.finished);
        EXPECT_EQ(s.score, c.score);
        EXPECT_FALSE(s.chapter.has_value());
        EXPECT_FALSE(s.bossEventsSeen);
    }
}

TEST(SimFigures, PercentilesByNearestRank) {
    const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        double p;
        int expected;
    } cases[] = {{0, 1}, {10, 1}, {11, 2}, {50, 5}, {90, 9}, {91, 10}, {100, 10}};
    for (const auto& c : cases) EXPECT_EQ(Percentile(ten, c.p), c.expected) << c.p;
    EXPECT_EQ(Percentile({}, 50), 0);
    EXPECT_EQ(Percentile({7}, 90), 7);
}

TEST(SimFigures, RunsAddUp) {
    std::vector<RunSummary> runs(4);
    const int scores[] = {10, 40, 20, 30};
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].ok = true;
        runs[i].score = scores[i];
        runs[i].landings = 10;
        runs[i].perfect = static_cast<int>(i);  // 0+1+2+3 = 6 of 40
        runs[i].great = 5;                      // 20 of 40
        runs[i].coins = 2 * static_cast<int>(i);
        runs[i].finished = i % 2 == 0;
        runs[i].deaths["water"] = runs[i].finished ? 1 : 0;
        runs[i].falls["ground"] = 2;
    }
    runs[3].chapter = 3;
    runs.push_back(RunSummary{});  // a failed run counts apart

    const Figures f = Aggregate(0.8f, runs);
    EXPECT_EQ(f.runs, 4);
    EXPECT_EQ(f.failed, 1);
    EXPECT_EQ(f.finished, 2);
    EXPECT_EQ(f.scores, (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(f.p10, 10);
    EXPECT_EQ(f.p50, 20);
    EXPECT_EQ(f.p90, 40);
    EXPECT_EQ(f.best, 40);
    EXPECT_DOUBLE_EQ(f.meanScore, 25);
    EXPECT_DOUBLE_EQ(f.landingsPerRun, 10);
    EXPECT_DOUBLE_EQ(f.perfectShare, 6.0 / 40);
    EXPECT_DOUBLE_EQ(f.greatShare, 0.5);
    EXPECT_DOUBLE_EQ(f.coinsPerRun, 3);
    EXPECT_EQ(f.chapterReached, 3.0);  // only the run that logged chapters counts
    EXPECT_FALSE(f.bossesWonPerRun.has_value());
    EXPECT_EQ(f.deaths.at("water"), 2);
    EXPECT_EQ(f.falls.at("ground"), 8);

    const std::string csv = Csv({f});
    EXPECT_NE(
        csv.find("\n0.800,4,1,2,10,20,40,40,25.000,10.000,0.1500,0.5000,3.000,3.000,n/a,water=2,ground=8\n"),
        std::string::npos)
        << csv;
    EXPECT_NE(Table({f}).find("n/a"), std::string::npos);
    const std::string svg = ScoreChartSvg({f, Aggregate(0.5f, {})});
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("accuracy 0.80 (4 runs)"), std::string::npos);
    EXPECT_NE(svg.find("accuracy 0.50 (0 runs)"), std::string::npos);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game as a worker: each request line is one run in its own process, logged to the file it names,
// answered with the run's exit status; a line naming no log is refused and the worker goes on.
TEST(SimWorker, AnswersEveryRequestWithItsRunsExitStatus) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sim_worker_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string d = dir.string();
    {
        std::ofstream requests(dir / "requests.txt");
        requests << d << "/help.log\t--help\n"
                 << d << "/bad.log\t--frames\t0\n"
                 << "\t--help\n"
                 << d << "/run.log\t--headless\t--seed\t4\t--frames\t300\t--autoplay=0.5\t--data-dir\t" << d
                 << "/data\t--dump-run\t" << d << "/run.json\n"
                 << d << "/again.log\t--headless\t--seed\t4\t--frames\t300\t--autoplay=0.5\t--data-dir\t" << d
                 << "/data2\t--dump-run\t" << d << "/again.json\n";
    }
    const std::string cmd = std::string(GAME_PROGRAM) + " --sim-worker <" + d + "/requests.txt >" + d +
                            "/answers.txt 2>" + d + "/worker.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(d + "/worker.log");
    EXPECT_EQ(Slurp(d + "/answers.txt"), "0\n2\nbad request\n0\n0\n");
    EXPECT_NE(Slurp(d + "/help.log").find("--headless"), std::string::npos);
    EXPECT_NE(Slurp(d + "/bad.log").find("brisvane:"), std::string::npos);
    // Two runs of one seed in one worker: the second starts as fresh as the first.
    json first = json::parse(Slurp(d + "/run.json"), nullptr, false);
    json second = json::parse(Slurp(d + "/again.json"), nullptr, false);
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first, second);
    fs::remove_all(dir);
}

// A run in the worker plays and saves as the program alone does (whatever the worker made before it): the
// same dump, the same files byte for byte (the screenshot and the record whole at its end), except the
// signing key, which each run draws afresh from the secure random source.
TEST(SimWorker, ARunLeavesWhatTheProgramAloneLeaves) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sim_alone_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string d = dir.string();
    // Long enough for a fall's highlight snapshot; the wall clock fixed, so the record's dates agree.
    const std::string game =
        "--headless\t--seed\t4\t--frames\t2400\t--autoplay=0.2\t--clock\t2026-01-02T10:00";
    auto args = [&](const std::string& name) {
        return game + "\t--data-dir\t" + d + "/" + name + "\t--dump-run\t" + d + "/" + name + ".json";
    };
    {
        std::ofstream requests(dir / "requests.txt");
        requests << d << "/first.log\t" << args("first") << "\n"
                 << d << "/second.log\t" << args("second") << "\n";
    }
    const std::string worker = std::string(GAME_PROGRAM) + " --sim-worker <" + d + "/requests.txt >" + d +
                               "/answers.txt 2>" + d + "/worker.log";
    ASSERT_EQ(std::system(worker.c_str()), 0) << Slurp(d + "/worker.log");
    ASSERT_EQ(Slurp(d + "/answers.txt"), "0\n0\n");
    std::string alone = std::string(GAME_PROGRAM) + " " + args("alone") + " >" + d + "/alone.log 2>&1";
    std::replace(alone.begin(), alone.end(), '\t', ' ');
    ASSERT_EQ(std::system(alone.c_str()), 0) << Slurp(d + "/alone.log");

    auto files = [&](const std::string& name) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir / name))
            if (e.is_regular_file())
                out[fs::relative(e.path(), dir / name).string()] = Slurp(e.path().string());
        return out;
    };
    const auto reference = files("alone");
    ASSERT_TRUE(reference.count("ScreenShot.png")) << "no fall within the run: lengthen it";
    ASSERT_TRUE(reference.count("prefs.db"));
    const std::string key = "replay.key";
    std::vector<std::string> keys;
    for (const std::string name : {"first", "second"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Slurp(d + "/" + name + ".json"), Slurp(d + "/alone.json"));
        auto saved = files(name);
        ASSERT_TRUE(saved.count(key));
        EXPECT_EQ(saved[key].size(), 32u);
        keys.push_back(saved[key]);
        saved.erase(key);
        auto expected = reference;
        expected.erase(key);
        // The simulator's runs take no highlight snapshots: nobody sees them.
        EXPECT_FALSE(saved.count("ScreenShot.png"));
        expected.erase("ScreenShot.png");
        EXPECT_TRUE(saved == expected);
    }
    EXPECT_NE(keys[0], keys[1]);
    fs::remove_all(dir);
}

// Real headless games: the same seed gives the same figures, on one thread or three.
TEST(SimProgram, SameSeedSameFiguresWhateverTheThreads) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sim_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto run = [&](const std::string& name, int threads) {
        const std::string csv = (dir / (name + ".csv")).string();
        const std::string cmd =
            std::string(SIM_PROGRAM) + " --runs 3 --accuracy 0.2,0.9 --frames 1500 --seed 5" + " --threads " +
            std::to_string(threads) + " --scratch " + dir.string() + " --csv " + csv + " --chart " +
            (dir / (name + ".svg")).string() + " >" + (dir / (name + ".txt")).string() + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return Slurp(csv);
    };
    const std::string one = run("one", 1);
    const std::string three = run("three", 3);
    EXPECT_EQ(one, three);
    // Two accuracies, three runs each, none failed; the better bot scores at least as well.
    std::istringstream lines(one);
    std::string header, low, high;
    std::getline(lines, header);
    std::getline(lines, low);
    std::getline(lines, high);
    EXPECT_EQ(low.rfind("0.200,3,0,", 0), 0u) << low;
    EXPECT_EQ(high.rfind("0.900,3,0,", 0), 0u) << high;
    auto median = [](const std::string& row) {
        std::stringstream s(row);
        std::string cell;
        for (int i = 0; i <= 5; ++i) std::getline(s, cell, ',');
        return std::stoi(cell);
    };
    EXPECT_GE(median(high), median(low));
    EXPECT_NE(Slurp((dir / "one.svg").string()).find("</svg>"), std::string::npos);
    EXPECT_NE(Slurp((dir / "one.txt").string()).find("accuracy"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
