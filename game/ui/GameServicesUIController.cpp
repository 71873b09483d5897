/*
 * Fills the sign-in prompt, the leaderboard and the achievements list with the data the platform
 * layer passes in, then opens the matching panel. Awake must run first, as it makes this object
 * the layer's screens and connects the buttons. Showing goes through Open and closing through
 * Close, which keep a panel and its entry on the back stack in step. Both must be given the same
 * back method for a panel, since the entry is found again by comparing actions.
 */
#include "game/ui/GameServicesUIController.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/PanelController.h"

namespace brisvane {

GameServicesUIController::GameServicesUIController(SceneLinks links) : _links(std::move(links)) {}

void GameServicesUIController::Awake() {
    // The member pointer is captured by value, so each listener keeps its own method after Awake
    // returns. Buttons missing from the links are skipped.
    auto wire = [this](engine::Button* b, void (GameServicesUIController::*fn)()) {
        if (b) b->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.promptYes, &GameServicesUIController::AnswerYes);
    wire(_links.promptNo, &GameServicesUIController::AnswerNo);
    wire(_links.boardClose, &GameServicesUIController::CloseLeaderboard);
    wire(_links.achievementClose, &GameServicesUIController::CloseAchievements);
    engine::GameServices::SetScreens(this);
    _registered = true;
}

void GameServicesUIController::OnDestroy() {
    // Another controller may have registered since Awake; comparing with this keeps its
    // registration in place.
    if (_registered && engine::GameServices::Screens() == this) engine::GameServices::SetScreens(nullptr);
    _registered = false;
}

// IsPanelOpen has to be read before SetOnPanel, while it still tells whether an entry was pushed
// earlier. Showing an open panel again takes its old entry out and pushes a new one, so the panel
// has one entry and that entry is on top.
void GameServicesUIController::Open(PanelController* panel, void (GameServicesUIController::*back)()) {
    if (!panel) return;
    auto* backs = AndroidBackButtonManager::GetSharedInstance();
    // Shown again while open: the one entry it pushed stays the only one.
    if (panel->IsPanelOpen()) backs->RemoveBackButtonEvent(BackAction::Of(this, back));
    panel->SetOnPanel(true);
    backs->SetBackButtonEvent(BackAction::Of(this, back));
}

// The entry is removed even when the panel is missing or already closed; with no equal entry on
// the stack the removal does nothing. The test on the panel keeps a second close from running
// ClosePanel again.
void GameServicesUIController::Close(PanelController* panel, void (GameServicesUIController::*back)()) {
    AndroidBackButtonManager::GetSharedInstance()->RemoveBackButtonEvent(BackAction::Of(this, back));
    if (panel && panel->IsPanelOpen()) panel->ClosePanel();
}

std::string GameServicesUIController::PromptText(const std::string& account) {
    return "Sign in to game services as " + account + "?";
}

void GameServicesUIController::ShowSignInPrompt(const std::string& account) {
    if (_links.promptText) _links.promptText->SetText(PromptText(account));
    Open(_links.prompt, &GameServicesUIController::AnswerNo);
}

// AnswerNo is passed here too, because it is the action ShowSignInPrompt pushed; AnswerYes would
// match nothing and leave the entry behind. The prompt closes before the answer goes out, so a
// panel opened in response is not closed by this call.
void GameServicesUIController::AnswerYes() {
    Close(_links.prompt, &GameServicesUIController::AnswerNo);
    engine::GameServices::AnswerWaitingPrompts(true);
}

void GameServicesUIController::AnswerNo() {
    Close(_links.prompt, &GameServicesUIController::AnswerNo);
    engine::GameServices::AnswerWaitingPrompts(false);
}

void GameServicesUIController::ShowLeaderboard(const engine::LeaderboardPage& page) {
    if (_links.boardTitle) _links.boardTitle->SetText("Best score");
    // The rows are fixed by the scene and the entries vary. With 10 rows and 3 entries, rows 0 to
    // 2 are filled and 3 to 9 switched off; entries beyond the last row are not shown.
    for (std::size_t i = 0; i < _links.boardRows.size(); ++i) {
        const BoardRow& row = _links.boardRows[i];
        const bool used = i < page.top.size();
        if (row.row) row.row->SetActive(used);
        if (!used) continue;
        const engine::LeaderboardEntry& e = page.top[i];
        if (row.rank) row.rank->SetText(std::to_string(e.rank));
        if (row.account) row.account->SetText(e.account);
        if (row.score) row.score->SetText(std::to_string(e.score));
        if (row.highlight) row.highlight->Owner()->SetActive(e.account == page.player.account);
    }
    // This line does not depend on the rows, so a player ranked below the visible entries still
    // sees a rank. Rank 4 with score 1200 gives "Your rank: 4 (1200)"; a rank of 0 or less counts
    // as no score.
    if (_links.boardPlayer)
        _links.boardPlayer->SetText(page.player.rank > 0 ? "Your rank: " + std::to_string(page.player.rank) +
                                                               " (" + std::to_string(page.player.score) + ")"
                                                         : "No score yet");
    Open(_links.leaderboard, &GameServicesUIController::CloseLeaderboard);
}

void GameServicesUIController::CloseLeaderboard() {
    Close(_links.leaderboard, &GameServicesUIController::CloseLeaderboard);
}

std::string GameServicesUIController::AchievementStateText(const engine::AchievementState& state) {
    if (state.unlocked) {
        // The date part of the local date and time.
        const std::string when = engine::WallClock::LocalDateTime(state.unlockedMs);
        return "Unlocked " + when;
    }
    // Rounded to a whole number: 42.4 gives "42%", and 99.7 gives "100%" although the achievement
    // is still locked.
    if (state.percent > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f%%", state.percent);
        return text;
    }
    return "Locked";
}

void GameServicesUIController::ShowAchievements(const std::vector<engine::AchievementState>& states) {
    int unlocked = 0;
    // Counted over all states before the rows are filled, so the summary stays right when there
    // are more achievements than rows: 7 states in 5 rows still read "of 7".
    for (const auto& s : states) unlocked += s.unlocked ? 1 : 0;
    for (std::size_t i = 0; i < _links.achievementRows.size(); ++i) {
        const AchievementRow& row = _links.achievementRows[i];
        const bool used = i < states.size();
        if (row.row) row.row->SetActive(used);
        if (!used) continue;
        const engine::AchievementState& s = states[i];
        if (row.title) row.title->SetText(s.title);
        if (row.state) row.state->SetText(AchievementStateText(s));
        if (row.badge) row.badge->SetColor(s.unlocked ? UnlockedBadge() : LockedBadge());
    }
    if (_links.achievementSummary)
        _links.achievementSummary->SetText(std::to_string(unlocked) + " of " + std::to_string(states.size()) +
                                           " unlocked");
    Open(_links.achievements, &GameServicesUIController::CloseAchievements);
}

void GameServicesUIController::CloseAchievements() {
    Close(_links.achievements, &GameServicesUIController::CloseAchievements);
}

}  // namespace brisvane
