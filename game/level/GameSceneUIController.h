#pragma once
// The display over the course while the hero plays: the score, three hearts, the combo counter, the
// coin counter's anchor, the chapter title when a chapter begins and the boss warning when a boss
// comes. It also holds the restart handler the pause, costume and result screens use for a new run.

#include <array>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "game/ui/PanelController.h"

namespace engine {
class Image;
class Label;
class NumberLabel;
class Texture;
}  // namespace engine

namespace brisvane {

class LocalizationTextSetting;

class GameSceneUIController : public PanelController {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    // What the scene wires in. The pieces below them are found by child name: "Heart_0" to "Heart_2"
    // under heart, "Text_Num" under the combo counter, "Text" and "Text_ThemeName" under the chapter
    // title, "Text_BossName" under the boss warning.
    struct SceneLinks {
        engine::Ref<engine::NumberLabel> score;
        ObjectRef heart;
        std::shared_ptr<engine::Texture> heartOn;
        std::shared_ptr<engine::Texture> heartOff;
        // Carries a clip player with the clip kComboClip.
        ObjectRef comboEffect;
        ObjectRef coinAnchor;
        ObjectRef chpaterTitle;
        ObjectRef bossModeUI;
    };

    // The combo counter's pop, played from its start on every combo.
    static constexpr const char* kComboClip = "Combo_Pop";
    // Game seconds the chapter title and the boss warning stay up.
    static constexpr float kChapterTitleSeconds = 8;
    static constexpr float kBossWarningSeconds = 10;

    // The display of the game scene, or nullptr.
    static GameSceneUIController* _sharedInstance;

    GameSceneUIController();
    explicit GameSceneUIController(SceneLinks links);
    ~GameSceneUIController() override;

    // Finds the enclosing canvas and collects the three heart images and the named texts.
    void Awake() override;
    // The hero exists: shows its hearts.
    void Start() override;

    // The score in decimal.
    void SetScore(int score);
    // 0 to 3 full hearts, the rest empty; any other count changes nothing.
    void SetPlayerHeart(int heartCount);
    void SetOnComboUI(bool isOn);
    // Pops the combo counter from the start of its clip and shows the number.
    void SetComboEffect(int combo);
    // Shows (true) or hides (false) the coin counter.
    void SetOffCoinAnchor(bool isOn);
    // The current chapter's title for 8 s (texts untouched in the fourth chapter), once the title screen
    // has been left. Each routine hides the title when its own time is over, so a second start does not
    // extend the first.
    engine::Routine ShowChapterTitle();
    // The chapter's boss warning for 10 s.
    engine::Routine StartBossModeUI();
    // Hides the boss warning early.
    void SetOffBossUI();
    // Prepares a new run: delayed calls cancelled, warning off, the chapter theme back if the boss
    // theme plays, the current block emptied (unless it is a start block), the hero dressed in the
    // record's costume (which resets the run) and the main menu told.
    void Restart();

    // The pieces as wired and found (tests, the scene dump).
    engine::NumberLabel* GetScoreLabel() const;
    engine::Image* GetHeartImage(int i) const;
    const std::shared_ptr<engine::Texture>& GetHeartOn() const { return _heartOn; }
    const std::shared_ptr<engine::Texture>& GetHeartOff() const { return _heartOff; }
    engine::SceneObject* GetComboEffect() const { return _comboEffect.Get(); }
    engine::SceneObject* GetCoinAnchor() const { return _coinAnchor.Get(); }
    engine::SceneObject* GetChapterTitle() const { return _chpaterTitle.Get(); }
    engine::SceneObject* GetBossModeUI() const { return _bossModeUI.Get(); }

    void Describe(nlohmann::json& out) const override;

private:
    engine::Ref<engine::NumberLabel> _score;
    ObjectRef _heart;
    std::array<engine::Ref<engine::Image>, 3> _heartImages;
    std::shared_ptr<engine::Texture> _heartOn;
    std::shared_ptr<engine::Texture> _heartOff;
    ObjectRef _comboEffect;
    ObjectRef _coinAnchor;
    ObjectRef _chpaterTitle;
    ObjectRef _bossModeUI;

    // Found below the pieces when created.
    engine::Ref<engine::NumberLabel> _comboNumber;
    engine::Ref<engine::Label> _chapterText;
    engine::Ref<LocalizationTextSetting> _chapterThemeName;
    engine::Ref<LocalizationTextSetting> _bossName;
};

}  // namespace brisvane
