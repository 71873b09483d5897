#pragma once
// The gacha: a random costume for 200 coins, revealed as the walnut opens. A costume not owned yet is
// unlocked (and saved) before any animation plays; one already owned leads to the already-owned popup,
// which offers the coins back or another draw (the first duplicate of a visit a free one). From here the
// drawn costume can be put on at once, which also ends the costume or result screen beneath.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/common/Enums.h"
#include "game/costume/GachaDraw.h"
#include "game/ui/PanelController.h"

namespace engine {
class Animator;
class Button;
class ClipPlayer;
class SceneObject;
class UiRect;
}  // namespace engine

namespace brisvane {

class LocalizationTextSetting;

class GachaUIController : public PanelController {
public:
    struct SceneLinks {
        engine::Ref<engine::Button> closeButton, gachaButton, selectPlayButton;
        // Shown in place of the draw button while the coins are fewer than the price.
        engine::Ref<engine::SceneObject> notEnoughMoneyButton;
        // The button bar, and where its buttons go.
        engine::Ref<engine::UiRect> buttons, middleButtonAnchor, leftButtonAnchor, rightButtonAnchor;
        // The walnut, with the bool "isOpen".
        engine::Ref<engine::Animator> walnutAnim;
        // One model per costume 1 to 32: child k - 1 shows costume k.
        engine::Ref<engine::SceneObject> displayHolder;
        engine::Ref<engine::SceneObject> newCostumeText;
        engine::Ref<LocalizationTextSetting> nameText;
        engine::Ref<engine::SceneObject> rewardEffectObject;
        // The coins' burst of the duplicate reward.
        engine::Ref<engine::ClipPlayer> coinBurstParticle;
    };

    static constexpr float buttonTweenTime = 0.25f;
    static constexpr float kRevealSeconds = 0.4f;
    static constexpr float kLabelDelay = 0.1f;
    static constexpr const char* kOpenParameter = "isOpen";
    static constexpr const char* kBurstClip = "Coin_Burst";
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";
    static constexpr const char* kOnSound = "Sounds/SFX/sfx_costume_on";

    // The gacha screen of the game scene, or nullptr.
    static GachaUIController* Instance() { return _instance; }

    GachaUIController() = default;
    explicit GachaUIController(SceneLinks links) : _links(std::move(links)) {}
    ~GachaUIController() override;

    void Awake() override;
    // Fills the table, builds the pools, connects the buttons and hides the screen.
    void Start() override;
    void OnDestroy() override;

    void SetOnPopUI();
    // Pays a duplicate back when it closes before its reveal.
    void CloseUI();
    void BackButtonEvent();
    // The draw itself: unlocks a costume not owned and saves.
    void Gacha();
    // Draws and opens the walnut (again).
    void PlayerGacha();
    // The walnut has opened: shows the costume, then the new label or the already-owned popup.
    void ResultCostume();
    void ButtonUp();
    void PrintNewCostumeText();
    // Puts the drawn costume on and ends the screen beneath.
    void PlaySelectCostume();
    void HideCloseButton(bool isHide);
    // The draw button, or the not-enough sign, for the coins now.
    void OverlapRewardCoinRenewal();
    // The coins' burst and the counter counting up the 20 coins back.
    void CostumeOverlapRewardParticle();

    // The draw button's handler: takes the price and draws.
    void OnGachaButton();

    // State for tests, the bot and the scene dump.
    Enums::COSTUME GetResultCostume() const { return resultCostume; }
    bool GetIsGacha() const { return isGacha; }
    bool GetIsPlaying() const { return isPlaying; }
    bool GetIsNew() const { return isNew; }
    bool GetIsOverlap() const { return isOverlap; }
    bool GetIsGachaPopupOpen() const { return isGachaPopupOpen; }
    const GachaDraw& Draws() const { return _draw; }
    const SceneLinks& Links() const { return _links; }
    void Describe(nlohmann::json& out) const override;

private:
    engine::Routine ReopenWalnut();
    engine::Routine AfterReveal(bool showNew);
    void PlaceDrawButton(engine::UiRect* anchor);
    void HideModels();
    float HalfBarHeight() const;

    static GachaUIController* _instance;
    SceneLinks _links;
    GachaDraw _draw;
    Enums::COSTUME resultCostume = Enums::COSTUME::Normal;
    bool isGacha = false;
    bool isPlaying = false;
    bool isNew = false;
    bool isGachaRepeat = false;
    bool isOverlap = false;
    bool isGachaPopupOpen = false;
};

}  // namespace brisvane
