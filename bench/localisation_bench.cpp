// Language tables: reading a whole table (start-up and every language change) and one lookup
// (every label refresh).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/localisation/LocalizationTable.h"

namespace {

// The Japanese table is the largest of the five in bytes.
std::string ReadTable() {
    // AssetPath supplies neither the assets folder nor the extension, so both are added around it.
    const std::string path =
        std::string(BRISVANE_ASSETS_DIR) + "/" + brisvane::LocalizationTable::AssetPath("ja") + ".xml";
    // Binary mode keeps the bytes as stored, so the string's size is the file's size, which the
    // throughput figure relies on. A file that does not open yields an empty string here, not an
    // error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_LocalizationTableParse(benchmark::State& state) {
    // Read before the loop, so that disk time stays out of the figure.
    const std::string text = ReadTable();
    for (auto _ : state) {
        brisvane::LocalizationParseResult result = brisvane::LocalizationTable::Parse(text);
        if (!result.Ok()) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    // The library wants the total over the run: 100 passes over a 2,000-byte text count as 200,000
    // bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LocalizationTableParse)->Unit(benchmark::kMicrosecond);

void BM_LocalizationTableLookup(benchmark::State& state) {
    const brisvane::LocalizationParseResult result = brisvane::LocalizationTable::Parse(ReadTable());
    if (!result.Ok()) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    // Walk every key in turn, as a language change refreshing all labels does.
    std::vector<std::string> keys;
    for (const auto& [key, text] : result.table.Entries()) keys.push_back(key);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string* text = result.table.Find(keys[next]);
        benchmark::DoNotOptimize(text);
        // With three keys the index runs 0, 1, 2, 0. The comparison avoids the division of a
        // modulo, which would weigh on so short a loop body.
        if (++next == keys.size()) next = 0;
    }
}
BENCHMARK(BM_LocalizationTableLookup);

}  // namespace

// ---- Switching language with 200 labels registered ----

#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Label.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"

namespace {

void BM_SwitchLanguageWith200Labels(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string folder = (fs::temp_directory_path() / "brisvane-bench-loc").string();
    // Clears what an interrupted run may have left, so that old preferences do not leak into this
    // one.
    fs::remove_all(folder);
    engine::Platform::Configure({folder, "en", engine::PlatformProfile::Android, true});
    engine::Preferences::OpenShared(folder + "/prefs.db");
    engine::Time::Reset();
    {
        // The inner scope destroys the App and its scene while the shared preferences are still
        // open.
        engine::App app;
        auto* manager = app.ActiveScene()
                            .CreateObject("Localization")
                            ->AddComponent<brisvane::LocalizationParsingManager>();
        const char* keys[] = {"Button_Yes", "Button_No", "Game_CH1", "Pop_Quit_Title", "Loading_Text"};
        for (int i = 0; i < 200; ++i) {
            engine::SceneObject* o = app.ActiveScene().CreateObject("Label" + std::to_string(i));
            o->AddComponent<engine::Label>();
            // Five keys over 200 labels: each key serves 40 of them.
            auto* s = o->AddComponent<brisvane::LocalizationTextSetting>(keys[i % 5]);
            // Labels 0, 4, 8 and so on, 50 in all, also carry a connected text.
            if (i % 4 == 0) s->TextConnect("Game_Boss_01", " ");
        }
        // One untimed frame, so that first-frame work of the new components is not charged to the
        // switch.
        app.Frame(1 / 60.f);
        using Lang = brisvane::LocalizationParsingManager::LanguageType;
        bool korean = false;
        for (auto _ : state) {
            // Flipped before use: the first pass asks for Korean, the second for Japanese, and no
            // two passes in a row ask for the same language.
            korean = !korean;
            manager->ChangeLanguage(korean ? Lang::Korean : Lang::Japanese);
        }
        state.counters["labels"] = static_cast<double>(manager->RefreshActionCount());
    }
    // Closed before the folder goes, since prefs.db lies inside it.
    engine::Preferences::CloseShared();
    fs::remove_all(folder);
}
BENCHMARK(BM_SwitchLanguageWith200Labels)->Unit(benchmark::kMillisecond);

}  // namespace
