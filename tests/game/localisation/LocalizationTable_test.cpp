/*
 * Checks the XML text tables in two ways: the five shipped language files against the key list and
 * against English, and the parser against small tables written inline. The shipped checks read
 * each file from the assets directory, parse it and compare keys, texts and number markers, so a
 * key added to one place alone fails here. The inline checks pin down which XML nodes become
 * entries, and what is left in the table when parsing fails. Nothing is shared between tests
 * except constants, so they can run in any order.
 */
#include "game/localisation/LocalizationTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brisvane {
namespace {

const std::string kTableDir = std::string(BRISVANE_ASSETS_DIR) + "/";

// Reads the whole file unchanged; binary mode keeps line ends and UTF-8 bytes as stored. The check
// inside is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value, so
// a file that does not open is reported and reading goes on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// keys.txt: one key a line; blank lines and lines starting with # do not count.
std::vector<std::string> ListedKeys() {
    std::istringstream lines(ReadFile(kTableDir + "Localization/keys.txt"));
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        // Only a line of length zero or a # in the first column is skipped; spaces are not trimmed
        // and would become part of a key.
        if (line.empty() || line[0] == '#') continue;
        keys.push_back(line);
    }
    return keys;
}

// The {n} markers of a text, which every translation must carry alike.
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex marker(R"(\{\d+\})");
    // A multiset keeps repeats but not order: "{1} of {0}, {0}" gives {0} twice and {1} once, so a
    // translation may reorder its markers but not drop or repeat one.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

LocalizationTable LoadShipped(const std::string& code) {
    // The asset path carries no extension, so it is added here.
    LocalizationParseResult result =
        LocalizationTable::Parse(ReadFile(kTableDir + LocalizationTable::AssetPath(code) + ".xml"));
    // Does not stop the test: the parser's message is logged and whatever table came back is still
    // returned.
    EXPECT_TRUE(result.Ok()) << code << ": " << result.error;
    return std::move(result.table);
}

// The codes that name the five tables, in language order.
const std::vector<std::string> kCodes = {"en", "ko", "ja", "zh-Hans", "zh-Hant"};

TEST(LocalizationKeyList, HasNoDuplicatesAndEveryCostumeName) {
    const std::vector<std::string> keys = ListedKeys();
    const std::set<std::string> unique(keys.begin(), keys.end());
    // The set collapses repeats, so the sizes match only if no key is listed twice.
    EXPECT_EQ(unique.size(), keys.size());
    // The costume screen and the gacha derive the name key from the costume value (0..32) + 5.
    for (int costume = 0; costume < 33; ++costume) {
        char key[32];
        // Costume 0 gives Costume_First_05 and costume 32 gives Costume_First_37.
        std::snprintf(key, sizeof key, "Costume_First_%02d", costume + 5);
        EXPECT_TRUE(unique.contains(key)) << key;
    }
}

// The parameter is a language code from kCodes; each test of this suite runs once per code.
class ShippedTable : public testing::TestWithParam<std::string> {};

TEST_P(ShippedTable, HoldsExactlyTheListedKeysWithText) {
    const LocalizationTable table = LoadShipped(GetParam());
    const std::vector<std::string> keys = ListedKeys();
    const std::set<std::string> listed(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        const std::string* text = table.Find(key);
        // Fatal, because the next check dereferences the pointer.
        ASSERT_NE(text, nullptr) << GetParam() << " lacks " << key;
        EXPECT_FALSE(text->empty()) << GetParam() << " has no text for " << key;
    }
    // The opposite direction to the loop above: an entry that the list does not know is named
    // here.
    for (const auto& [key, text] : table.Entries())
        EXPECT_TRUE(listed.contains(key)) << GetParam() << " has unlisted " << key;
    EXPECT_EQ(table.Size(), listed.size());
}

TEST_P(ShippedTable, CarriesTheSamePlaceholdersAsEnglish) {
    const LocalizationTable english = LoadShipped("en");
    const LocalizationTable table = LoadShipped(GetParam());
    // English is the reference, so its own run compares the table with itself.
    for (const auto& [key, text] : english.Entries()) {
        const std::string* translated = table.Find(key);
        ASSERT_NE(translated, nullptr) << key;
        EXPECT_EQ(Placeholders(*translated), Placeholders(text)) << GetParam() << " " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, ShippedTable, testing::ValuesIn(kCodes), [](const auto& info) {
    std::string name = info.param;
    // GoogleTest does not accept a hyphen in a parameter name, so "zh-Hans" becomes "zhHans".
    std::erase(name, '-');
    return name;
});

TEST(LocalizationTable, AssetPathFollowsThePrefix) {
    EXPECT_EQ(LocalizationTable::AssetPath("zh-Hant"), "Localization/BRV_zh-Hant");
}

// The parser takes the second top-level node as the root, so the declaration has to fill the first
// place; a table without it is an error, as the broken cases below show.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

struct LayoutCase {
    const char* name;
    std::string body;  // everything after the declaration
    std::vector<std::pair<std::string, std::string>> expected;
};

TEST(LocalizationTable, ReadsTheThreeLevelLayout) {
    const std::vector<LayoutCase> cases = {
        {"texts of all descendants joined, comments inside an entry ignored",
         "<R><C><Key>a<b>b<i>c</i></b><!-- note -->d<![CDATA[<e>]]></Key></C></R>",
         {{"Key", "abcd<e>"}}},
        {"escapes decoded, inner spaces and line breaks kept",
         "<R><C><K>Tom &amp; Jerry &lt;3&#10;next</K><L>  two  words </L></C></R>",
         {{"K", "Tom & Jerry <3\nnext"}, {"L", "  two  words "}}},
        {"character references decoded; '&' is plain inside comments and CDATA",
         "<R><C><K>&#x4E2D;&#25991;<!-- a & b --><![CDATA[&]]></K></C></R>",
         {{"K", "\xE4\xB8\xAD\xE6\x96\x87&"}}},
        {"whitespace between elements does not count",
         "\n<R>\n  <C>\n    <A>1</A>\n\n    <B>2</B>\n  </C>\n</R>\n",
         {{"A", "1"}, {"B", "2"}}},
        {"only the root's first child holds entries",
         "<R><C><A>1</A></C><Other><B>2</B></Other></R>",
         {{"A", "1"}}},
        {"an empty entry is an empty text",
         "<R><C><Empty/><Blank></Blank></C></R>",
         {{"Empty", ""}, {"Blank", ""}}},
        {"a comment in the container is an entry",
         "<R><C><A>1</A><!--hint--></C></R>",
         {{"A", "1"}, {"#comment", "hint"}}},
        {"an empty container is an empty table", "<R><C/></R>", {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalizationParseResult result = LocalizationTable::Parse(std::string(kDecl) + c.body);
        ASSERT_TRUE(result.Ok()) << result.error;
        // Catches entries that should not be there, such as B from the second container, which the
        // lookups below would not notice.
        EXPECT_EQ(result.table.Size(), c.expected.size());
        for (const auto& [key, text] : c.expected) {
            const std::string* found = result.table.Find(key);
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(*found, text) << key;
        }
    }
}

TEST(LocalizationTable, MissingKeyGivesNothing) {
    const LocalizationParseResult result =
        LocalizationTable::Parse(std::string(kDecl) + "<R><C><A>1</A></C></R>");
    // Keys are case-sensitive: the table holds "A", not "a".
    EXPECT_EQ(result.table.Find("a"), nullptr);
    EXPECT_EQ(result.table.Find(""), nullptr);
    EXPECT_FALSE(result.table.Contains("B"));
}

TEST(LocalizationTable, DuplicateKeyStopsAtItsSecondOccurrence) {
    const LocalizationParseResult result =
        LocalizationTable::Parse(std::string(kDecl) + "<R><C><A>1</A><B>2</B><A>again</A><D>4</D></C></R>");
    // Unlike the broken tables further down, this failure leaves entries behind, so a filled table
    // does not prove success; Ok() has to be asked.
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("duplicate key \"A\""), std::string::npos) << result.error;
    // What came before stays as first read; nothing after the duplicate is read.
    EXPECT_EQ(result.table.Size(), 2u);
    ASSERT_NE(result.table.Find("A"), nullptr);
    EXPECT_EQ(*result.table.Find("A"), "1");
    EXPECT_EQ(result.table.Find("D"), nullptr);
}

// A comment directly in the container is stored under the key "#comment", so a second one collides
// with the first even though their texts differ.
TEST(LocalizationTable, TwoCommentsInTheContainerAreADuplicate) {
    const LocalizationParseResult result =
        LocalizationTable::Parse(std::string(kDecl) + "<R><C><!--a--><A>1</A><!--b--></C></R>");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("#comment"), std::string::npos) << result.error;
}

TEST(LocalizationTable, BrokenTablesGiveAnErrorAndNoEntries) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty text", ""},
        {"not XML", "hello"},
        {"cut off", std::string(kDecl) + "<R><C><A>1</A>"},
        {"mismatched tags", std::string(kDecl) + "<R><C><A>1</B></C></R>"},
        {"unknown entity", std::string(kDecl) + "<R><C><A>&nope;</A></C></R>"},
        {"bare ampersand", std::string(kDecl) + "<R><C><A>Tom & Jerry</A></C></R>"},
        {"reference to a character XML forbids", std::string(kDecl) + "<R><C><A>&#0;</A></C></R>"},
        {"two document elements", std::string(kDecl) + "<R><C><A>1</A></C></R><S/>"},
        {"no declaration, so no second top-level node", "<R><C><A>1</A></C></R>"},
        {"root without an entry container", std::string(kDecl) + "<R/>"},
        {"a comment before the root takes the root's place",
         std::string(kDecl) + "<!--x--><R><C><A>1</A></C></R>"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const LocalizationParseResult result = LocalizationTable::Parse(text);
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(result.error.empty());
        // Holds even for the cut-off case, where entry A was complete before the text ended.
        EXPECT_TRUE(result.table.Empty());
    }
}

}  // namespace
}  // namespace brisvane
