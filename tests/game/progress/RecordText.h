/*
 * Converts player records to and from text and makes random ones for tests. Describe and
 * ParseDescription share one layout: a head line of name=value fields, one line for each costume,
 * and a closing count line, so a change to the layout has to be made in both. ParseDescription and
 * RandomRecord fill the costume table in a fixed order and set the costume count through its
 * setter, which has a side effect from 30 on. The functions are inline so that several test
 * sources can include the header.
 */
#pragma once
// The player record's text description, in the form of the reference records' .txt files, and random
// records for round trips.

#include <random>
#include <sstream>
#include <string>

#include "game/progress/PlayerStatistics.h"

namespace brisvane::test {

// The costume lines follow the order of the table itself, so two tables with the same entries in
// different order give different text. An unlocked, conditional costume 6 of type 2 is written as
// "6:U2C", and a locked, unconditional one as "6:-2-".
inline std::string Describe(const PlayerStatistics& r) {
    auto b = [](bool v) { return v ? "True" : "False"; };
    std::ostringstream s;
    s << "currentCostume=" << static_cast<int>(r._currentCostume) << " bestScore=" << r._bestScore
      << " bonusLevel=" << r._bonusLevel << " bonusScore=" << r._bonusScore
      << " costumeNum=" << r.CostumeNum() << " ch1=" << b(r._isCH1Clear) << " ch2=" << b(r._isCH2Clear)
      << " ch3=" << b(r._isCH3Clear) << " coin=" << r._coin << " review=" << static_cast<int>(r._reviewTiming)
      << "\n";
    for (const auto& [key, info] : r._costume)
        s << static_cast<int>(key) << ":" << (info.isUnlockCostume ? "U" : "-")
          << static_cast<int>(info.costumeType) << (info.isConditionalCostume ? "C" : "-") << "\n";
    s << "count=" << r._costume.Count() << "\n";
    return s.str();
}

// Builds the record a description stands for, its table added in the listed order. Needs the shared
// preferences (a costume count of 30 or more consults them).
inline PlayerStatistics ParseDescription(const std::string& text) {
    PlayerStatistics r;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::istringstream head(line);
    std::string field;
    // Fields are found by name, so their order does not matter and an unknown name is ignored.
    // "coin=250" splits into "coin" and "250". A flag is true only for the exact word "True", and
    // std::stoi throws if a number is malformed.
    while (head >> field) {
        const auto eq = field.find('=');
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        const bool flag = value == "True";
        if (key == "currentCostume")
            r._currentCostume = static_cast<Enums::COSTUME>(std::stoi(value));
        else if (key == "bestScore")
            r._bestScore = std::stoi(value);
        else if (key == "bonusLevel")
            r._bonusLevel = std::stoi(value);
        else if (key == "bonusScore")
            r._bonusScore = std::stoi(value);
        else if (key == "costumeNum")
            r.SetCostumeNum(std::stoi(value));
        else if (key == "ch1")
            r._isCH1Clear = flag;
        else if (key == "ch2")
            r._isCH2Clear = flag;
        else if (key == "ch3")
            r._isCH3Clear = flag;
        else if (key == "coin")
            r._coin = std::stoi(value);
        else if (key == "review")
            r._reviewTiming = static_cast<Enums::REVIEW_TIMING>(std::stoi(value));
    }
    // Reading ends at the count line, whose number is not compared with the entries read, or at
    // the end of the text if there is none.
    while (std::getline(in, line) && line.rfind("count=", 0) != 0) {
        const auto colon = line.find(':');
        // The part after the colon is read by position: in "U2C", f[0] is the unlock mark, f[1]
        // the type and f[2] the conditional mark. The type must therefore be a single digit from 0
        // to 9.
        const std::string f = line.substr(colon + 1);
        r._costume.Add(static_cast<Enums::COSTUME>(std::stoi(line.substr(0, colon))),
                       PlayerStatistics::CostumeInfo(static_cast<Enums::COSTUME_TYPE>(f[1] - '0'),
                                                     f[0] == 'U', f[2] == 'C'));
    }
    return r;
}

// A record with every field drawn at random and a full costume table.
inline PlayerStatistics RandomRecord(std::mt19937& rng) {
    // Both limits are inclusive, so pick(0, 32) can return any of the 33 costume numbers.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PlayerStatistics r;
    r._currentCostume = static_cast<Enums::COSTUME>(pick(0, 32));
    r._bestScore = pick(0, 100000);
    r._bonusLevel = pick(0, 5);
    r._bonusScore = pick(-5, 600);
    // Stops at 29 because the setter consults the shared preferences from 30 on. A random record
    // can thus be built without them.
    r.SetCostumeNum(pick(1, 29));
    r._isCH1Clear = pick(0, 1);
    r._isCH2Clear = pick(0, 1);
    r._isCH3Clear = pick(0, 1);
    // Covers -1 and values close to the largest 32-bit int, 2147483647, so the sign and the full
    // width of the field are exercised.
    r._coin = pick(-1, 2000000000);
    r._reviewTiming = static_cast<Enums::REVIEW_TIMING>(pick(0, 2));
    // Adds each key once, from 0 to 32. C++ leaves the order in which the three pick calls are
    // evaluated open, so the same seed may give a different record with another compiler.
    for (int c = 0; c < 33; ++c)
        r._costume.Add(static_cast<Enums::COSTUME>(c),
                       PlayerStatistics::CostumeInfo(static_cast<Enums::COSTUME_TYPE>(pick(0, 2)), pick(0, 1),
                                                     pick(0, 1)));
    return r;
}

}  // namespace brisvane::test
