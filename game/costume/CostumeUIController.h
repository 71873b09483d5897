#pragma once
// The costume screen: the carousel of the 33 costumes with the centred one's number ("5/33") and name, and
// the buttons that fit its state: wear it or a random owned one, try the gacha for an ordinary costume not
// owned yet, or follow the unlock instruction of a conditional one. Opening it first unlocks the costumes
// whose other game is installed.

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/common/Enums.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Label;
class SceneObject;
class UiRect;
}  // namespace engine

namespace brisvane {

class CostumeUIScrollController;
class LocalizationTextSetting;

class CostumeUIController : public PanelController {
public:
    struct SceneLinks {
        engine::Ref<engine::Button> closeButton, randomButton, playButton, gachaButton, unlockButton;
        // "5/33".
        engine::Ref<engine::Label> costumeText;
        engine::Ref<LocalizationTextSetting> costumeNameText;
        engine::Ref<LocalizationTextSetting> unlockButtonText;
        engine::Ref<LocalizationTextSetting> unlockMissionText;
        engine::Ref<engine::SceneObject> unlockButtonImage;
        // Holds the carousel; shown while the screen is open.
        engine::Ref<engine::SceneObject> costumeCollection;
        engine::Ref<CostumeUIScrollController> carousel;
    };

    // One conditional costume: its unlock texts and where its button text sits.
    struct Conditional {
        Enums::COSTUME costume;
        const char* buttonKey;
        const char* missionKey;
        bool showImage;
        engine::Vec2 textPosition;
    };
    static const Conditional kConditionals[3];
    static constexpr const char* kNameKeyPrefix = "Costume_First_";
    static constexpr const char* kOnSound = "Sounds/SFX/sfx_costume_on";

    // The costume screen of the game scene, or nullptr.
    static CostumeUIController* Instance() { return _instance; }

    CostumeUIController() = default;
    explicit CostumeUIController(SceneLinks links) : _links(std::move(links)) {}
    ~CostumeUIController() override;

    void Awake() override;
    // Sets up the carousel for the worn costume, connects the buttons and hides the screen.
    void Start() override;
    void OnDestroy() override;

    void SetOnPopUI();
    void CloseUI();
    void BackButtonEvent();
    // The buttons for costume index.
    void CostumeSelect(int index);
    // The counter, the name and (for a conditional costume not owned) the unlock texts of costume index.
    void CostumeTextSetting(int index);
    // Unlocks the conditional costumes whose other game is installed (the record is saved later).
    void CheckConditional();
    // An owned costume other than the worn one, uniformly; the worn one when there is none.
    static Enums::COSTUME RandomItem();
    void CostumeCollectionOpen(bool isOpen);
    // "Costume_First_" and index + 5 in at least two digits.
    static std::string NameKey(int index);

    // The buttons' handlers.
    void OnRandomButton();
    void OnPlayButton();
    void OnGachaButton();
    void OnUnlockButton();

    const SceneLinks& Links() const { return _links; }
    bool IsUnlockWaiting() const { return _unlockWaiting; }

private:
    engine::Routine ConditionalUnlock(Enums::COSTUME costume);
    static void Wear(Enums::COSTUME costume);

    static CostumeUIController* _instance;
    SceneLinks _links;
    bool _unlockWaiting = false;
};

}  // namespace brisvane
