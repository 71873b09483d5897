#pragma once
// The share screen. During a run the hero asks it for a square snapshot of the game camera at each of its
// notable moments (a fall, a new best score, a combo, a boss kill); the snapshot is read back and written
// as "ScreenShot.png" in the data folder without stalling the frame. From the result screen the player
// opens this screen, which shows the snapshot with the best score, and shares it: on the desktop a copy
// named by date and score goes to the pictures folder and opens in the desktop's handler. Closing it
// brings the result screen back.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/Share.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Image;
class NumberLabel;
class Texture;
}  // namespace engine

namespace brisvane {

class ScreenShotKeeper;

class ShareUIController : public PanelController {
public:
    // What the scene wires in.
    struct SceneLinks {
        engine::Ref<engine::Button> closeButton;
        engine::Ref<engine::Button> shareButton;
        // Shows the snapshot.
        engine::Ref<engine::Image> screenShotRawImage;
        engine::Ref<engine::NumberLabel> bestScoreText;
    };

    static constexpr const char* kFileName = "ScreenShot.png";
    static constexpr const char* kShutterSound = "Sound/CAMERA_SHUTTER";
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";

    // The share screen of the game scene, or nullptr.
    static ShareUIController* instance;

    ShareUIController() = default;
    explicit ShareUIController(SceneLinks links) : _links(links) {}
    ~ShareUIController() override;

    // Registers the instance, sets the snapshot's path and makes the keeper of the snapshots.
    void Awake() override;
    // Connects the buttons and hides the screen.
    void Start() override;
    void OnDestroy() override;

    // Takes a new snapshot of the main camera (none without one, with a log line).
    void TakeScreenShot();
    // Opens the screen over the result screen.
    void SetOnPopUI();
    // Closes it and opens the result screen again.
    void CloseUI();
    void BackButtonEvent();
    // Shares the snapshot, once the one under way (if any) is written.
    void OnShareButton();

    // The kept copy's name: "Brisvane_YYYY-MM-DD_HH-MM-SS_<score>.png" in local time.
    static std::string SharedPictureName(std::int64_t ms, int score);

    // State for tests and the scene dump.
    const std::shared_ptr<engine::Texture>& GetScreenShot() const;
    int GetScreenShotCount() const { return _taken; }
    bool IsScreenShotPending() const;
    const std::string& GetScreenShotPath() const { return screenShotPath; }
    int GetShareCount() const { return _shares; }
    engine::Share::Result GetLastShareResult() const { return _lastShare; }
    const SceneLinks& Links() const { return _links; }
    void Describe(nlohmann::json& out) const override;

private:
    void Share();
    static void PlaySound(const char* path);

    SceneLinks _links;
    std::string screenShotPath;
    engine::Ref<ScreenShotKeeper> _keeper;
    int _taken = 0;
    int _shares = 0;
    bool _shareWaiting = false;
    engine::Share::Result _lastShare = engine::Share::Result::NoPicture;
};

}  // namespace brisvane
