/*
 * Fills a fixed set of buttons with the stored replays that can be read, and turns a click into a
 * request to play one. Opening the panel rescans the files, packs the usable ones into the first
 * rows and hides the rest. A click stores the row's path in a process-wide string and asks the app
 * to quit, leaving the path for the code that runs after the loop. Buttons, labels and paths are
 * parallel lists sharing one row index.
 */
#include "game/replay/ReplayListUI.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/replay/ReplayStore.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/BackAction.h"

namespace brisvane {

namespace {
// A function-local static, so the choice outlives the screen object that made it.
std::string& RequestedFile() {
    static std::string file;
    return file;
}

void PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound("Sounds/SFX/sfx_button", 1, false);
}

// "Best 23" or "2026/12/24 18:05  7": when the run was played (its process's start) and its score.
std::string RowText(const Replay& r, bool best) {
    std::string when;
    if (best) {
        const LocalizationParsingManager* texts = LocalizationParsingManager::instance();
        const std::string* word = texts ? texts->LocalizationText("Result_Best") : nullptr;
        when = word ? *word : "Best";
    } else {
        // Sixteen characters reach to the minutes, as in "2026/12/24 18:05"; whatever follows is
        // cut off.
        when = engine::LocalTime::Format(r.clockMs).substr(0, 16);
    }
    return when + "   " + std::to_string(r.score);
}
}  // namespace

const std::string& ReplayListUI::Requested() {
    return RequestedFile();
}

void ReplayListUI::Request(std::string file) {
    RequestedFile() = std::move(file);
}

ReplayListUI::ReplayListUI(SceneLinks links) : _links(std::move(links)) {
    for (const Row& row : _links.rows) {
        _buttons.emplace_back(row.button);
        _texts.emplace_back(row.text);
    }
    _files.resize(_links.rows.size());
}

void ReplayListUI::Awake() {
    PanelController::Awake();
    _instance = this;
}

// Clears the pointer only if it is still this object's, so a newer screen that has already woken
// keeps its place.
void ReplayListUI::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void ReplayListUI::Start() {
    // The listener captures the row index, not a path, and looks the path up at the click. Fill
    // can therefore reassign rows without wiring the buttons again.
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (engine::Button* b = _buttons[i].Get())
            b->OnClick().AddListener(this, [this, i] {
                if (_files[i].empty()) return;
                PlayButtonSound();
                engine::Log::Info("Replays: playing " + _files[i]);
                Request(_files[i]);
                engine::App::RequestQuit();
            });
    if (engine::Button* close = _links.closeButton)
        close->OnClick().AddListener(this, [this] {
            PlayButtonSound();
            CloseUI();
        });
    CloseUI();
}

void ReplayListUI::Fill() {
    std::vector<std::string> files;
    const std::string best = ReplayStore::FolderOf(_links.dataFolder) + "/" + ReplayStore::kBestFile;
    for (const std::string& f : ReplayStore::LastRuns(_links.dataFolder)) files.push_back(f);
    // The best run goes first. Its file is a separate copy, so the same run can also appear among
    // the last ones.
    files.insert(files.begin(), best);
    size_t row = 0;
    for (const std::string& f : files) {
        if (row >= _files.size()) break;
        std::string why;
        std::optional<std::string> text = ReplayStore::ReadFile(f, why);
        // A skipped file doesn't use up a row. With no best file and two good last runs, those
        // take rows 0 and 1.
        if (!text) continue;
        const ParsedReplay parsed = ParseReplay(*text);
        if (!parsed.replay) {
            engine::Log::Warning("Replays: " + f + " is left out: " + parsed.error);
            continue;
        }
        _files[row] = f;
        if (engine::Label* label = _texts[row].Get()) label->SetText(RowText(*parsed.replay, f == best));
        ++row;
    }
    // Paths left from an earlier, longer listing are cleared, so a row out of use has nothing to
    // play.
    for (size_t i = 0; i < _files.size(); ++i) {
        if (i >= row) _files[i].clear();
        if (engine::Button* b = _buttons[i].Get()) b->Owner()->SetActive(i < row);
    }
    if (engine::Label* empty = _links.emptyText) empty->Owner()->SetActive(row == 0);
}

void ReplayListUI::SetOnPopUI() {
    SetOnPanel(true);
    Fill();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &ReplayListUI::BackButtonEvent));
}

void ReplayListUI::CloseUI() {
    ClosePanel();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &ReplayListUI::BackButtonEvent));
}

void ReplayListUI::BackButtonEvent() {
    CloseUI();
}

}  // namespace brisvane
