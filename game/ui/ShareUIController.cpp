/*
 * Runs the share screen around one snapshot file and one keeper object that outlives the screen's
 * hidden periods. TakeScreenShot hands the camera to the keeper, SetOnPopUI shows the keeper's
 * picture, and Share sends the file once the keeper reports it written. Awake must run first,
 * since it sets the path and makes the keeper; without a keeper the getters fall back to an empty
 * picture and to nothing pending. Opening and closing mirror each other: coin counter, blur,
 * colour grading and the back button are set by one and undone by the other.
 */
#include "game/ui/ShareUIController.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberLabel.h"
#include "game/audio/AudioManager.h"
#include "game/progress/GameData.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/RunHooks.h"
#include "game/ui/ScreenShotKeeper.h"
#include "game/ui/ShareActionController.h"

namespace brisvane {

ShareUIController* ShareUIController::instance = nullptr;

namespace {
// GetScreenShot returns a reference, so the case without a keeper needs an empty pointer that
// outlives the call.
const std::shared_ptr<engine::Texture> kNoPicture;
}

ShareUIController::~ShareUIController() {
    // Clears the pointer only while it still names this screen, so destroying an old screen does
    // not unregister a newer one that has already run Awake.
    if (instance == this) instance = nullptr;
}

void ShareUIController::Awake() {
    instance = this;
    PanelController::Awake();
    screenShotPath = engine::Platform::DataFolder() + "/" + kFileName;
    // The screen itself is switched off while hidden, which would stop the snapshots' upkeep.
    engine::SceneObject* keeper = Owner()->GetScene()->CreateObject("ShareScreenShots");
    // The path has to be complete by now, because the keeper receives it here.
    _keeper = keeper->AddComponent<ScreenShotKeeper>(screenShotPath);
}

void ShareUIController::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The keeper sits on an object of its own, which does not go away with this screen's object,
    // so it is destroyed explicitly.
    if (ScreenShotKeeper* keeper = _keeper.Get()) engine::Destroy(keeper->Owner());
}

void ShareUIController::Start() {
    // Binds a button to a member function with this screen as the listener's owner; a button the
    // scene left out is skipped.
    auto wire = [this](const engine::Ref<engine::Button>& b, void (ShareUIController::*fn)()) {
        if (engine::Button* button = b.Get())
            button->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.closeButton, &ShareUIController::CloseUI);
    wire(_links.shareButton, &ShareUIController::OnShareButton);
    // Starts hidden at once, as the result screen under it does.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    // Placed at the closed height before the object is switched off.
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void ShareUIController::TakeScreenShot() {
    // Counts requests rather than pictures: the number also grows when the check below ends the
    // call without a snapshot.
    ++_taken;
    engine::Camera* camera = engine::Camera::Main();
    ScreenShotKeeper* keeper = _keeper.Get();
    if (!camera || !keeper) {
        engine::Log::Info("Snapshot: no main camera in this scene, none taken");
        return;
    }
    keeper->Take(*camera);
}

const std::shared_ptr<engine::Texture>& ShareUIController::GetScreenShot() const {
    const ScreenShotKeeper* keeper = _keeper.Get();
    return keeper ? keeper->Picture() : kNoPicture;
}

bool ShareUIController::IsScreenShotPending() const {
    const ScreenShotKeeper* keeper = _keeper.Get();
    // Without a keeper nothing counts as pending.
    return keeper && keeper->Pending();
}

void ShareUIController::PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

void ShareUIController::SetOnPopUI() {
    SetOnPanel(true);
    if (engine::Image* image = _links.screenShotRawImage.Get()) {
        if (!image->Enabled()) image->SetEnabled(true);
        // The picture may be null here; the colour set next covers that case.
        image->SetTexture(GetScreenShot());
        // No snapshot yet (a run with no notable moment): the frame stays empty rather than white.
        image->SetColor(GetScreenShot() ? engine::Vec4(1) : engine::Vec4(0.80f, 0.72f, 0.58f, 1));
    }
    if (engine::NumberLabel* best = _links.bestScoreText.Get())
        best->SetValue(GameData::PlayerStat()._bestScore);
    // A scene without a run has no hooks, and the screen then opens without touching the counter
    // or the effects.
    if (RunHooks* run = RunHooks::_current) {
        run->HideCoinCounter(true);
        run->SetBlur(true);
        run->SetColorGrading(true);
    }
    PlaySound(kShutterSound);
    // CloseUI removes the handler by building the same pair of object and method, so the two
    // places must stay in step.
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &ShareUIController::BackButtonEvent));
}

void ShareUIController::CloseUI() {
    ClosePanel();
    // Cancels a share that waits for the snapshot: the callback left with the keeper finds the
    // flag down and returns without sharing.
    _shareWaiting = false;
    if (RunHooks* run = RunHooks::_current) {
        run->HideCoinCounter(false);
        run->SetBlur(false);
        run->SetColorGrading(false);
        run->OpenResultScreen();
    } else {
        engine::Log::Warning("Share screen: no result screen to go back to in this scene");
    }
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &ShareUIController::BackButtonEvent));
}

void ShareUIController::BackButtonEvent() {
    CloseUI();
}

void ShareUIController::OnShareButton() {
    PlaySound(kButtonSound);
    ScreenShotKeeper* keeper = _keeper.Get();
    // With no write under way the share goes out at once, even when there is no picture to send.
    if (!keeper || !keeper->Pending()) {
        Share();
        return;
    }
    // The snapshot is still being written: share it once it is, unless the screen closes first; presses
    // meanwhile share it once.
    if (_shareWaiting) return;
    _shareWaiting = true;
    // The callback may run after this screen is destroyed, so it holds a Ref and checks it instead
    // of using a bare pointer.
    const engine::Ref<ShareUIController> self(this);
    keeper->WhenDone([self] {
        ShareUIController* share = self.Get();
        // Press, close, reopen and press again during one write leaves two callbacks. The first to
        // run clears the flag and shares, the second stops here, so one share goes out.
        if (!share || !share->_shareWaiting) return;
        share->_shareWaiting = false;
        share->Share();
    });
}

void ShareUIController::Share() {
    ++_shares;
    const ScreenShotKeeper* keeper = _keeper.Get();
    // Only a snapshot of this run of the game: a file left from an earlier one is not what the screen shows.
    const std::string path = keeper && keeper->Written() ? screenShotPath : std::string();
    // An empty path makes the request go without a file. The result is kept for
    // GetLastShareResult; title and text are left empty.
    _lastShare = ShareActionController::ShareActionWithScreenShot(
        "", "", path, SharedPictureName(engine::WallClock::NowMs(), GameData::PlayerStat()._bestScore));
}

std::string ShareUIController::SharedPictureName(std::int64_t ms, int score) {
    // Whole seconds only: 1999 ms becomes 1, so two shares within one second with the same score
    // get the same name.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01. With a
    // four-digit year the longest name is 44 characters, which fits the buffer with room to spare.
    std::snprintf(text, sizeof text, "Brisvane_%04d-%02d-%02d_%02d-%02d-%02d_%d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, score);
    return text;
}

void ShareUIController::Describe(nlohmann::json& out) const {
    out["screenshots"] = _taken;
    out["screenshot_pending"] = IsScreenShotPending();
    out["shares"] = _shares;
}

}  // namespace brisvane
