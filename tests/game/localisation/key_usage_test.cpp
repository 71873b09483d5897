// Every table key that game code or content names must be in every language table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/localisation/LocalizationTable.h"

namespace fs = std::filesystem;
using brisvane::LocalizationTable;

namespace {

// Reads in binary mode so that the UTF-8 tables and the sources arrive byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keys passed as literals to the label and table operations, or configured on a label in content.
void KeysIn(const std::string& text, std::set<std::string>& keys) {
    // The opening quote must follow the bracket, with only white space between, so a key passed
    // through a variable, as in ChangeKey(variable), is not collected. Only the first argument is
    // captured: TextConnect("Game_Boss_01", " - ") yields Game_Boss_01. The alternative ending in
    // ">" catches AddComponent<LocalizationTextSetting>("Button_Yes").
    static const std::regex use(
        R"re((?:ChangeKey|LocalizationText|TextConnect|LocalizationTextSetting>|SetLocalizedKey|LocalizedKey)\s*\(\s*"([A-Za-z0-9_]+)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it)
        keys.insert((*it)[1].str());
}

std::set<std::string> KeysUsedInSources(const fs::path& root) {
    std::set<std::string> keys;
    for (const char* dir : {"game", "content"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            KeysIn(Read(e.path()), keys);
        }
    }
    return keys;
}

}  // namespace

TEST(KeyUsageTest, ScannerFindsLiteralKeys) {
    std::set<std::string> keys;
    KeysIn(R"(label->ChangeKey("Pop_Quit_Title"); m->LocalizationText( "Game_CH1" );
              o->AddComponent<LocalizationTextSetting>("Button_Yes"); ChangeKey(variable);)",
           keys);
    EXPECT_EQ(keys, (std::set<std::string>{"Button_Yes", "Game_CH1", "Pop_Quit_Title"}));
}

// The source root is the parent of the assets folder, so the two must stay side by side. A table
// that does not parse ends the test at once, while missing keys are all reported, each with its
// language code from the trace.
TEST(KeyUsageTest, EveryUsedKeyIsInEveryTable) {
    const fs::path assets = BRISVANE_ASSETS_DIR;
    const std::set<std::string> used = KeysUsedInSources(assets.parent_path());
    for (const char* code : {"en", "ko", "ja", "zh-Hans", "zh-Hant"}) {
        SCOPED_TRACE(code);
        auto result =
            LocalizationTable::Parse(Read(assets / "Localization" / (std::string("BRV_") + code + ".xml")));
        ASSERT_TRUE(result.Ok()) << result.error;
        for (const std::string& k : used) EXPECT_TRUE(result.table.Contains(k)) << "missing key " << k;
    }
}
