#pragma once
// The popup for a costume drawn that was owned already: take 20 coins back or draw again. The first
// duplicate of a gacha visit offers a free draw instead of a paid one, and until a choice is made the
// gacha cannot be closed (its back key then takes the coins).

#include "engine/core/Ref.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace brisvane {

class LocalizationTextSetting;

class GachaAlreadyOwnedUIController : public PanelController {
public:
    struct SceneLinks {
        engine::Ref<LocalizationTextSetting> nameText;
        engine::Ref<engine::SceneObject> chooseRewardText;
        engine::Ref<engine::Button> rewardButton, gachaButton, freeButton;
        // Shown instead of the paid draw while the coins are fewer than the price.
        engine::Ref<engine::SceneObject> gachaCoinLackButton;
    };

    static constexpr const char* kRewardSound = "Sounds/SFX/sfx_box_open";

    static GachaAlreadyOwnedUIController* Instance() { return _instance; }

    GachaAlreadyOwnedUIController() = default;
    explicit GachaAlreadyOwnedUIController(SceneLinks links) : _links(std::move(links)) {}
    ~GachaAlreadyOwnedUIController() override;

    void Awake() override;
    // Connects the buttons and hides the popup.
    void Start() override;
    void OnDestroy() override;

    // Opens for costume index; isFirst: the first duplicate of the visit.
    void SetOnPopUI(int index, bool isFirst);
    void CloseUI();
    // Takes the coins back.
    void BackButtonEvent();

    void OnFreeButton();
    void OnRewardButton();
    void OnGachaButton();

    const SceneLinks& Links() const { return _links; }

private:
    void TakeReward();

    static GachaAlreadyOwnedUIController* _instance;
    SceneLinks _links;
};

}  // namespace brisvane
