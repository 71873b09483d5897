// Replay texts, their signatures, the signing key's file, the daily seed and the sealed best score.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "HeadlessApp.h"
#include "engine/storage/Preferences.h"
#include "game/replay/DailyChallenge.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayKey.h"
#include "game/replay/ReplayStore.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;

// A key of one repeated byte is the same on every run and needs no file, unlike one made by
// ReplayKey::Load.
ReplayKey KeyOf(uint8_t fill) {
    std::array<uint8_t, ReplayKey::kKeyBytes> bytes{};
    bytes.fill(fill);
    return ReplayKey(bytes);
}

Replay Sample() {
    Replay r;
    r.version = "0.1.0";
    r.seed = 42;
    r.lang = "ko";
    r.platform = "ios";
    // Too large for 32 bits, so a narrower type anywhere between writing and reading would show.
    r.clockMs = 1798070400000;
    r.noIntroWaits = true;
    r.costume = 7;
    r.daily = 20261224;
    r.score = 3;
    r.startFrame = 5;
    r.endFrame = 400;
    // Covers a number, a text with a slash and spaces, and an empty text, which the format writes
    // as "-".
    r.prefs = {{"OpeningWatched", true, 1, ""}, {"GameData", false, 0, "AAEC /x y"}, {"Empty", false, 0, ""}};
    // Each pair is a frame time and how many frames in a row it lasts: 300 + 1 + 100 makes 401
    // frames, numbered 0 to 400, which ends at endFrame.
    r.frames = {{1.0f / 60.0f, 300}, {0.0173f, 1}, {1.0f / 60.0f, 100}};
    // The third value is how many blocks the jump went ahead. 0 is a miss, which ends where it
    // took off.
    r.jumps = {{1.5f, 2.875f, 1, {23.97f, 2.98f, -30.45f}, {23.97f, 2.5f, -26.1f}},
               {4.0f, 6.5f, 0, {23.97f, 2.5f, -26.1f}, {23.97f, 2.5f, -26.1f}},
               {7.25f, 8.5f, 2, {23.97f, 2.5f, -26.1f}, {17.5f, 2.5f, -26.0f}}};
    ScriptEvent tap;
    tap.frame = 5;
    tap.action = ScriptEvent::Action::Tap;
    tap.arg = "StartButton";
    ScriptEvent press;
    press.frame = 20;
    press.action = ScriptEvent::Action::Press;
    ScriptEvent release = press;
    release.frame = 44;
    release.action = ScriptEvent::Action::Release;
    // In ascending frame order (5, 20, 44), because the parser refuses an event earlier than the
    // one above it.
    r.events = {tap, press, release};
    return r;
}

class ReplayFiles : public ::testing::Test {
protected:
    // The shared preferences are opened inside a new temporary folder, so each test starts with no
    // seal, streak or score left by another.
    void SetUp() override {
        _dir = engine::test::MakeTempFolder("brisvane-replay");
        engine::Preferences::OpenShared(_dir + "/prefs.db");
    }
    void TearDown() override {
        // Closed before the folder goes, so the database file isn't removed while still in use.
        engine::Preferences::CloseShared();
        fs::remove_all(_dir);
    }
    std::string _dir;
};

TEST(ReplayText, ReadsBackEveryField) {
    const Replay r = Sample();
    const ParsedReplay p = ParseReplay(FormatReplay(r));
    // An ASSERT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(p.replay) << p.error;
    const Replay& b = *p.replay;
    EXPECT_EQ(b.version, r.version);
    EXPECT_EQ(b.seed, r.seed);
    EXPECT_EQ(b.lang, r.lang);
    EXPECT_EQ(b.platform, r.platform);
    EXPECT_EQ(b.clockMs, r.clockMs);
    EXPECT_EQ(b.noIntroWaits, r.noIntroWaits);
    EXPECT_EQ(b.costume, r.costume);
    EXPECT_EQ(b.daily, r.daily);
    EXPECT_EQ(b.score, r.score);
    EXPECT_EQ(b.startFrame, r.startFrame);
    EXPECT_EQ(b.endFrame, r.endFrame);
    // Compared with exact equality, so the text has to carry enough digits for each float to come
    // back as the same value.
    EXPECT_EQ(b.frames, r.frames);
    EXPECT_EQ(b.jumps, r.jumps);
    EXPECT_EQ(b.events, r.events);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(b.prefs.size(), r.prefs.size());
    for (size_t i = 0; i < r.prefs.size(); ++i) {
        EXPECT_EQ(b.prefs[i].key, r.prefs[i].key);
        EXPECT_EQ(b.prefs[i].isInt, r.prefs[i].isInt);
        EXPECT_EQ(b.prefs[i].intValue, r.prefs[i].intValue);
        EXPECT_EQ(b.prefs[i].textValue, r.prefs[i].textValue);
    }
    // Frame times are exact floats, found by frame.
    EXPECT_EQ(b.FrameSeconds(0), 1.0f / 60.0f);
    // The first run covers frames 0 to 299, so frame 300 is the single slow one and 301 begins the
    // third run.
    EXPECT_EQ(b.FrameSeconds(300), 0.0173f);
    EXPECT_EQ(b.FrameSeconds(301), 1.0f / 60.0f);
}

TEST(ReplayText, MalformedTextsAreRefusedWithTheirLine) {
    const std::string good = FormatReplay(Sample());
    // Swaps the first match in a valid text, so a case differs from it in one spot. If the format
    // changes and the pattern is gone, the check names it before replace throws on npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    // The expected messages with a line number depend on the order in which FormatReplay writes
    // its entries; moving the seed or the costume changes them.
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"another file", "hello\n", "not a replay"},
        {"an empty file", "", "empty"},
        {"a cut-off file", good.substr(0, good.size() - 1), "no end"},
        {"an unknown entry", replaced("costume 7\n", "colour 7\n"), "line 8: unknown entry"},
        {"a seed that is not a number", replaced("seed 42\n", "seed 4x2\n"), "line 3: a bad value"},
        {"a negative score", replaced("score 3\n", "score -3\n"), "a bad value"},
        {"a run ending before it starts", replaced("run 5 400", "run 400 5"), "malformed run"},
        {"a frame time repeated no times", replaced(" 300\n", " 0\n"), "malformed frame time"},
        {"a jump of four blocks", replaced("8.5 2 ", "8.5 4 "), "malformed jump"},
        {"a jump without its landing place", replaced(" 17.5 2.5 -26\n", "\n"), "malformed jump"},
        {"a jump landing before take-off", replaced("jump 1.5 2.875", "jump 2.875 1.5"), "malformed jump"},
        {"an event before the one above it", replaced("event 44 release", "event 4 release"),
         "out of frame order"},
        {"an unknown action", replaced("event 20 press", "event 20 jump"), "malformed input event"},
        {"a preference key with a slash", replaced("pref int OpeningWatched", "pref int ../Opening"),
         "malformed preference"},
        {"a text that is not Base64", replaced("pref text Empty -", "pref text Empty ***"), "not Base64"},
        {"no run", replaced("run 5 400\n", ""), "lacks"},
        {"text after the signature", good + "signature " + std::string(64, 'a') + "\nscore 9\n",
         "after the signature"},
        {"a short signature", good + "signature abc\n", "malformed signature"},
    };
    for (const auto& c : cases) {
        const ParsedReplay p = ParseReplay(c.text);
        // The reason is checked along with the refusal, since a text refused for some other fault
        // would otherwise pass.
        EXPECT_FALSE(p.replay) << c.what;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.what << ": " << p.error;
    }
    EXPECT_FALSE(ParseReplay(std::string(kMaxReplayBytes + 1, 'x')).replay) << "an oversized file";
}

TEST(ReplaySignature, AnyChangeToASignedReplayIsFoundOut) {
    const ReplayKey key = KeyOf(7);
    // The underscore is needed because signed is a C++ keyword.
    const std::string signed_ = ReplayStore::SignedText(Sample(), key);
    EXPECT_TRUE(ReplayStore::VerifyText(signed_, key).verified);
    EXPECT_FALSE(ReplayStore::VerifyText(signed_, KeyOf(8)).verified) << "another installation's key";

    // A pattern that is not found makes replace throw, so an edit can't silently leave the text as
    // it was.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = signed_;
        return t.replace(t.find(from), from.size(), to);
    };
    // The edited values still obey the format, for example event 45 still follows event 20, so the
    // refusal has to come from the signature and not from the parser. A missing signature gets its
    // own message.
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"one event moved a frame", edited("event 44 release", "event 45 release"), "does not match"},
        {"the score raised", edited("score 3\n", "score 30\n"), "does not match"},
        {"a jump made earlier", edited("jump 4 6.5 0", "jump 3.5 6.5 0"), "does not match"},
        {"a landing moved", edited("17.5 2.5 -26", "17.5 2.5 -25"), "does not match"},
        {"the signature dropped", signed_.substr(0, signed_.find("signature ")), "not signed"},
    };
    for (const auto& c : cases) {
        const ReplayStore::Check check = ReplayStore::VerifyText(c.text, key);
        EXPECT_FALSE(check.verified) << c.what;
        EXPECT_NE(check.message.find(c.says), std::string::npos) << c.what << ": " << check.message;
    }
}

TEST_F(ReplayFiles, TheKeyIsMadeOnceOwnerOnlyAndKeptOwnerOnly) {
    const std::string path = _dir + "/" + ReplayKey::kFileName;
    EXPECT_FALSE(ReplayKey::Load(_dir, false)) << "no key is made unless asked";
    EXPECT_FALSE(fs::exists(path));

    const std::optional<ReplayKey> made = ReplayKey::Load(_dir, true);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, static_cast<off_t>(ReplayKey::kKeyBytes));

    const std::optional<ReplayKey> again = ReplayKey::Load(_dir, true);
    ASSERT_TRUE(again);
    // Keys are compared through their signatures of the same text.
    EXPECT_EQ(again->Sign("text"), made->Sign("text")) << "the same key is read back";
    EXPECT_NE(made->Sign("text"), KeyOf(0).Sign("text"));

    // Loading without leave to create a key must still tighten the permissions of one that exists.
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(ReplayKey::Load(_dir, false));
    // Asked again, because st still holds the mode from before the chmod.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a key others could read is made owner-only";

    // The unnamed stream closes at the end of the statement, so the extra byte is on disk before
    // Load looks. Even with leave to create, Load refuses such a file instead of answering with a
    // new key.
    std::ofstream(path, std::ios::app) << "x";
    EXPECT_FALSE(ReplayKey::Load(_dir, true)) << "a key file of the wrong length is not a key";
    const std::string other = engine::test::MakeTempFolder("brisvane-replay-key");
    const std::optional<ReplayKey> second = ReplayKey::Load(other, true);
    ASSERT_TRUE(second);
    EXPECT_NE(second->Sign("text"), again->Sign("text")) << "each installation draws its own key";
    fs::remove_all(other);
}

TEST(DailySeed, OneSeedPerDateTheSameEverywhere) {
    // The documented derivation, worked out independently: SHA-256 of "brisvane daily YYYY-MM-DD".
    const struct {
        int day;
        uint64_t seed;
    } days[] = {
        {20261224, 0xe5978b5acc78ed05ull},
        {20261225, 0xa8bc7ed32ec6cb92ull},
        {20270101, 0x55484e44684b8e3full},
    };
    // The seeds are written out as constants, so a change to the derivation fails here even if it
    // is consistent in itself.
    for (const auto& d : days) EXPECT_EQ(DailyChallenge::SeedFor(d.day), d.seed) << d.day;
    EXPECT_NE(DailyChallenge::SeedFor(20261224), DailyChallenge::SeedFor(DailyChallenge::NextDay(20261224)));
}

TEST(DailySeed, TheNextDayCrossesMonthsYearsAndLeapDays) {
    // The February rows follow the Gregorian rule: 2024 is a leap year, 2023 is not, 2100 is not
    // because it divides by 100 but not by 400, and 2000 is because it divides by 400.
    const struct {
        int day, next;
    } cases[] = {{20261224, 20261225}, {20261130, 20261201}, {20261231, 20270101}, {20240228, 20240229},
                 {20230228, 20230301}, {21000228, 21000301}, {20000228, 20000229}};
    for (const auto& c : cases) EXPECT_EQ(DailyChallenge::NextDay(c.day), c.next) << c.day;
}

TEST_F(ReplayFiles, TheDailyStandingKeepsTheDaysBestAndTheStreak) {
    const struct {
        int day, score, best, streak;
    } runs[] = {
        {20261230, 5, 5, 1},  // the first day played
        {20261230, 3, 5, 1},  // a worse run the same day keeps the best
        {20261231, 2, 2, 2},  // the next day starts its own best, the streak grows
        {20270101, 9, 9, 3},  // across the year's end
        {20270103, 4, 4, 1},  // a day missed breaks the streak
    };
    // The rows build on each other through the stored standing, so their order matters and none
    // can be run alone.
    for (const auto& r : runs) {
        const DailyChallenge::Standing s = DailyChallenge::Record(r.day, r.score);
        EXPECT_EQ(s.best, r.best) << r.day << " " << r.score;
        EXPECT_EQ(s.streak, r.streak) << r.day << " " << r.score;
    }
    // The last recorded run is on 20270103, and Shown judges these days from it without a run
    // being recorded for them.
    EXPECT_EQ(DailyChallenge::Shown(20270104).streak, 1) << "the streak lasts into the next day";
    EXPECT_EQ(DailyChallenge::Shown(20270104).best, 0) << "nothing played yet that day";
    EXPECT_EQ(DailyChallenge::Shown(20270105).streak, 0) << "a missed day shows it broken";
}

TEST_F(ReplayFiles, AnEditedRecordSealOrReplayDoesNotVerify) {
    // The key has to be made in _dir, because VerifyBest is given only the folder and a score; a
    // replay signed with a KeyOf key would not match.
    const ReplayKey key = *ReplayKey::Load(_dir, true);
    Replay r = Sample();
    r.score = 12;
    // The last argument keeps this run as the best one as well as among the last runs.
    ASSERT_TRUE(ReplayStore::Keep(_dir, r, key, true));
    EXPECT_TRUE(ReplayStore::VerifyBest(_dir, 12).verified) << ReplayStore::VerifyBest(_dir, 12).message;
    EXPECT_EQ(ReplayStore::LastRuns(_dir).size(), 1u);

    // The replay and its seal still say 12; only the score handed in differs, as if the stored
    // record had been raised.
    const ReplayStore::Check edited = ReplayStore::VerifyBest(_dir, 40);
    EXPECT_FALSE(edited.verified);
    EXPECT_NE(edited.message.find("record was edited"), std::string::npos) << edited.message;

    const std::string best = ReplayStore::FolderOf(_dir) + "/" + ReplayStore::kBestFile;
    std::string why;
    // The untouched text is kept so it can be put back further down.
    std::string text = *ReplayStore::ReadFile(best, why);
    // Both event texts are 14 characters long, so the file keeps its length and only its content
    // differs.
    const std::string moved = std::string(text).replace(text.find("event 20 press"), 14, "event 21 press");
    ReplayStore::WriteFile(best, moved);
    const ReplayStore::Check changed = ReplayStore::VerifyBest(_dir, 12);
    EXPECT_FALSE(changed.verified);
    EXPECT_NE(changed.message.find("replay was changed"), std::string::npos) << changed.message;
    ReplayStore::WriteFile(best, text);
    // Confirms that the folder is intact again, so the failures that follow come from the seal
    // alone.
    ASSERT_TRUE(ReplayStore::VerifyBest(_dir, 12).verified);

    engine::Preferences& prefs = engine::Preferences::Shared();
    std::string seal = prefs.GetString(ReplayStore::kSealKey);
    // The seal begins with the score, up to the first space. Only that part becomes 40; the rest
    // was made for 12, so the seal no longer holds together although it agrees with the score
    // asked about.
    prefs.SetString(ReplayStore::kSealKey, "40" + seal.substr(seal.find(' ')));
    const ReplayStore::Check forged = ReplayStore::VerifyBest(_dir, 40);
    EXPECT_FALSE(forged.verified);
    EXPECT_NE(forged.message.find("seal"), std::string::npos) << forged.message;

    prefs.DeleteKey(ReplayStore::kSealKey);
    EXPECT_FALSE(ReplayStore::VerifyBest(_dir, 12).verified) << "a best score without its seal";
    // With the seal gone, a score of 0 still verifies, since there is nothing to prove, while 12
    // does not.
    EXPECT_TRUE(ReplayStore::VerifyBest(_dir, 0).verified) << "no best score yet";
}

TEST_F(ReplayFiles, OnlyTheLastTenRunsAreKept) {
    const ReplayKey key = KeyOf(3);
    Replay r = Sample();
    for (int i = 0; i < 13; ++i) {
        // The end frame is the only thing that sets these runs apart, and it shows up in the file
        // names. Thirteen runs end at 400 to 412; keeping ten leaves 403 to 412.
        r.endFrame = 400 + static_cast<uint64_t>(i);
        ASSERT_TRUE(ReplayStore::Keep(_dir, r, key, false));
    }
    const std::vector<std::string> runs = ReplayStore::LastRuns(_dir);
    // An ASSERT, since front() and back() need a list that is not empty.
    ASSERT_EQ(runs.size(), ReplayStore::kLastRuns);
    EXPECT_NE(runs.front().find("000412"), std::string::npos) << "newest first: " << runs.front();
    EXPECT_NE(runs.back().find("000403"), std::string::npos) << "the three oldest are gone: " << runs.back();
    // Keep was called with false each time, so no best file may appear.
    EXPECT_FALSE(fs::exists(ReplayStore::FolderOf(_dir) + "/" + ReplayStore::kBestFile));
}

}  // namespace
}  // namespace brisvane
