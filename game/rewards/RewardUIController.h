#pragma once
// The reward popup of the daily gift and the reward box: it draws 60 to 90 coins, adds them to the stored
// total and shows them being counted into the coin counter.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class ClipPlayer;
class Label;
}  // namespace engine

namespace brisvane {

class LocalizationTextSetting;

class RewardUIController : public PanelController {
public:
    struct SceneLinks {
        engine::Ref<engine::Button> closeButton;
        engine::Ref<LocalizationTextSetting> titleText;
        engine::Ref<engine::Label> rewardText;
        engine::Ref<engine::SceneObject> rewardTextObject;
        engine::Ref<engine::SceneObject> coinBurstEffectObject;
        // Plays kBurstClip.
        engine::Ref<engine::ClipPlayer> coinBurstParticle;
    };

    // Title keys of the two rewards.
    static constexpr const char* kDailyTitleKey = "Box_Free";
    static constexpr const char* kBoxTitleKey = "Box_Reward";
    static constexpr const char* kBurstClip = "Coin_Burst";
    static constexpr const char* kBoxOpenSound = "Sounds/SFX/sfx_box_open";

    // The popup of the game scene, or nullptr.
    static RewardUIController* Instance() { return _instance; }

    RewardUIController() = default;
    explicit RewardUIController(SceneLinks links) : _links(links) {}
    ~RewardUIController() override;

    void Awake() override;
    // Connects the close button and closes once, so the popup starts hidden.
    void Start() override;
    void OnDestroy() override;

    // Opens the popup and grants a reward; isDaily chooses the title.
    void SetOnPopUI(bool isDaily);
    void CloseUI();
    void BackButtonEvent();

    // The amount of the current reward.
    int GetRewardCount() const { return rewardCount; }
    const SceneLinks& Links() const { return _links; }

private:
    static RewardUIController* _instance;
    SceneLinks _links;
    int rewardCount = 0;
};

}  // namespace brisvane
