#pragma once
// The game-services platform's own screens, drawn as panels of our UI over every scene: the sign-in
// prompt, the leaderboard with ranks (the player's row marked) and the achievements with their states.
// The controller registers itself as the platform layer's screens while it lives; the panels are built
// closed (object off, canvas disabled) and open only when the layer asks.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/GameServices.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace brisvane {

class PanelController;

class GameServicesUIController : public engine::Component, public engine::GameServicesScreens {
public:
    // One line of the leaderboard.
    struct BoardRow {
        engine::SceneObject* row = nullptr;  // switched off when there is no entry for it
        engine::Image* highlight = nullptr;  // shown on the player's own row
        engine::Label* rank = nullptr;
        engine::Label* account = nullptr;
        engine::Label* score = nullptr;
    };
    // One line of the achievements list.
    struct AchievementRow {
        engine::SceneObject* row = nullptr;
        engine::Image* badge = nullptr;  // coloured when unlocked, grey while locked
        engine::Label* title = nullptr;
        engine::Label* state = nullptr;
    };
    struct SceneLinks {
        PanelController* prompt = nullptr;
        engine::Label* promptText = nullptr;
        engine::Button* promptYes = nullptr;
        engine::Button* promptNo = nullptr;
        PanelController* leaderboard = nullptr;
        engine::Label* boardTitle = nullptr;
        std::vector<BoardRow> boardRows;
        engine::Label* boardPlayer = nullptr;  // the player's rank under the list
        engine::Button* boardClose = nullptr;
        PanelController* achievements = nullptr;
        std::vector<AchievementRow> achievementRows;
        engine::Label* achievementSummary = nullptr;  // "3 of 7 unlocked"
        engine::Button* achievementClose = nullptr;
    };

    // The colours of a badge.
    static engine::Vec4 UnlockedBadge() { return engine::Vec4(1.0f, 0.78f, 0.2f, 1); }
    static engine::Vec4 LockedBadge() { return engine::Vec4(0.62f, 0.64f, 0.68f, 1); }

    GameServicesUIController() = default;
    explicit GameServicesUIController(SceneLinks links);

    // Registers as the layer's screens and wires the buttons.
    void Awake() override;
    // Unregisters (a waiting prompt is answered no).
    void OnDestroy() override;

    void ShowSignInPrompt(const std::string& account) override;
    void ShowLeaderboard(const engine::LeaderboardPage& page) override;
    void ShowAchievements(const std::vector<engine::AchievementState>& states) override;

    // The prompt's answers and the lists' close buttons; also the back key's actions.
    void AnswerYes();
    void AnswerNo();
    void CloseLeaderboard();
    void CloseAchievements();

    // The texts the screens show, for the content and for tests.
    static std::string PromptText(const std::string& account);
    static std::string AchievementStateText(const engine::AchievementState& state);

private:
    void Open(PanelController* panel, void (GameServicesUIController::*back)());
    void Close(PanelController* panel, void (GameServicesUIController::*back)());

    SceneLinks _links;
    bool _registered = false;
};

}  // namespace brisvane
