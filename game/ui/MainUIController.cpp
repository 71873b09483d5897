/*
 * Moves the game scene between its menu state and a run by sliding three bars, and shows or hides
 * the ending panel. Awake measures the bars' resting heights, and the later slides aim at those
 * heights or at their hidden multiples, so it must run before any of them. _touchUIOn holds the
 * state: it gates the start touch and decides what the default back action does. Callbacks that
 * run later hold guarded references, because the scene may be gone by then.
 */
#include "game/ui/MainUIController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/PanelController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/RunHooks.h"

namespace brisvane {

MainUIController* MainUIController::_instance = nullptr;

namespace {
// The name ties the delayed close to its cancellation and to the query in PipwenPanelOpen; all
// three must use the same one.
constexpr const char* kPipwenClose = "PipwenClose";
}

MainUIController::~MainUIController() {
    if (_instance == this) _instance = nullptr;
}

MainUIController* MainUIController::Instance() {
    return _instance;
}

void MainUIController::Awake() {
    _instance = this;
    _startButton = _links.startButton;
    _top = _links.topUiAnchor;
    _bottom = _links.bottomUiAnchor;
    _inGame = _links.ingameTopUiAnchor;
    _pipwen = _links.pipwenPrincessPanel;
    if (_top) showTopUIAnchor = _top->AnchoredPosition().y;
    // The in-game bar is laid out at its height outside the screen, so its shown height is the
    // negated value. Laid out at 40, it shows at -40 and hides at -40 * -2.5 = 100. This must be
    // read before the next SetAnchoredPositionY overwrites the position.
    if (_inGame) showInGameUIAnchor = -_inGame->AnchoredPosition().y;
    if (_bottom) showBottomUIAnchor = _bottom->AnchoredPosition().y;
    if (_inGame) _inGame->SetAnchoredPositionY(showInGameUIAnchor * kHiddenFactor);
    if (_links.seedBackStack) {
        _links.seedBackStack();
    } else if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance()) {
        // The manager outlives scenes, so entries of an earlier scene may remain. Clearing first
        // makes ExitGame the bottom entry, the one a back press does not remove.
        back->ClearBackButtonEvent();
        back->SetBackButtonEvent(BackAction::Of(this, &MainUIController::ExitGame));
    }
}

void MainUIController::Start() {
    engine::Ref<MainUIController> self(this);
    auto wire = [this](engine::Button* button, std::function<void()> action) {
        if (button) button->OnClick().AddListener(this, std::move(action));
    };
    wire(_links.settingButton, [this] {
        if (_links.openSettings) _links.openSettings();
        PlayButtonSound();
    });
    wire(_links.pauseButton, [this] {
        if (_links.openPause) {
            // The pause screen is looked up at the press, not when wiring, so it may be created
            // after this Start.
            _links.openPause();
        } else if (PauseUIController* pause = PauseUIController::instance) {
            pause->SetOnPopUI();
        }
        PlayButtonSound();
    });
    wire(_links.costumeButton, [this] {
        if (_links.openCostumes) _links.openCostumes();
        PlayButtonSound();
    });
    wire(_links.startButton, [this] { TouchToStart(); });
    wire(_links.pipwenPrincessButton, [this] {
        if (RunHooks* run = RunHooks::_current) {
            run->RestartRun();
            run->StopMusic();
        }
        ClosePipwenPrincessPanel();
    });
    // Hidden at once, so that it never covers the title's first touches.
    if (engine::SceneObject* panel = _pipwen.Get()) {
        panel->SetActive(false);
        panel->GetTransform().SetLocalPosition({0, PanelController::kClosedY, 0});
    }
}

// Instance() already returns null once this has run, without waiting for the destructor.
void MainUIController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MainUIController::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kButtonSound, 1, false);
}

// A missing bar still runs then, so a chain of slides goes on: without a bottom bar the in-game
// bar moves at once. The handle is empty in that case.
engine::TweenHandle MainUIController::Slide(engine::UiRect* rect, float to, std::function<void()> then) {
    if (!rect) {
        if (then) then();
        return {};
    }
    engine::TweenHandle t = engine::UiTweens::AnchoredPositionY(rect, to, kSlideTime);
    // Interface slides last their stated real time whatever the game's clock does.
    t.SetEase(engine::Ease::InOutBack).SetIgnoreTimeScale(true);
    if (then) t.OnComplete(std::move(then));
    return t;
}

// The top and bottom bars leave together, and the in-game bar comes in only when the bottom one
// has finished. The state flips at once, while the bars still move, so a second touch during the
// slide is ignored.
void MainUIController::TouchToStart() {
    if (!_touchUIOn) return;
    Slide(_top.Get(), showTopUIAnchor * kHiddenFactor);
    engine::Ref<MainUIController> self(this);
    Slide(_bottom.Get(), showBottomUIAnchor * kHiddenFactor, [self] {
        if (MainUIController* m = self.Get()) m->Slide(m->_inGame.Get(), m->showInGameUIAnchor);
    });
    if (RunHooks* run = RunHooks::_current) {
        // A restarted run in the first chapter begins with 3 hearts; otherwise the current count
        // is carried over.
        if (run->GetRestarted() && run->InFirstChapter()) {
            run->ShowHearts(3);
            run->SetHeartCount(3);
        } else {
            const int hearts = run->GetHeartCount();
            run->ShowHearts(hearts);
            run->SetHeartCount(hearts);
        }
    }
    _touchUIOn = false;
    if (_startButton) _startButton->Owner()->SetActive(false);
}

// The reverse of TouchToStart with the same chaining: the in-game bar leaves after the bottom bar
// has arrived. The state is not tested first, so a call in the menu state just slides the bars to
// where they belong.
void MainUIController::RestartGame() {
    Slide(_top.Get(), showTopUIAnchor);
    engine::Ref<MainUIController> self(this);
    Slide(_bottom.Get(), showBottomUIAnchor, [self] {
        if (MainUIController* m = self.Get())
            m->Slide(m->_inGame.Get(), m->showInGameUIAnchor * kHiddenFactor);
    });
    _touchUIOn = true;
    if (_startButton) _startButton->Owner()->SetActive(true);
}

// The sign of the height tells where the bar is: negative is shown, positive is hidden. With a
// shown height of -40, hiding slides it to 100, and a second call finds 100 and starts nothing. A
// bar laid out on the other side of zero would break both tests.
void MainUIController::HideInGameUI(bool isHide) {
    engine::UiRect* bar = _inGame.Get();
    if (!bar) return;
    const float y = bar->AnchoredPosition().y;
    if (isHide && y < 0) {
        ++_inGameTweens;
        Slide(bar, showInGameUIAnchor * kHiddenFactor);
    } else if (!isHide && y > 0) {
        ++_inGameTweens;
        Slide(bar, showInGameUIAnchor);
    }
}

engine::Button* MainUIController::StartButton() const {
    return _startButton.Get();
}

// While the disappear clip plays the object is still active, so a pending delayed close already
// counts as closed.
bool MainUIController::PipwenPanelOpen() const {
    return _pipwen && _pipwen->ActiveSelf() && !IsInvoking(kPipwenClose);
}

void MainUIController::OpenPipwenPanel() {
    engine::SceneObject* panel = _pipwen.Get();
    if (!panel) return;
    // A close from the last 0.25 seconds may still be pending and would switch the reopened panel
    // off.
    CancelInvoke(kPipwenClose);
    if (auto* clips = panel->GetComponent<engine::ClipPlayer>()) clips->Play(PanelController::kAppearClip);
    panel->SetActive(true);
    panel->GetTransform().SetLocalPosition({0, 0, 0});
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &MainUIController::BackButtonEventPipwen));
}

void MainUIController::ClosePipwenPrincessPanel() {
    if (engine::SceneObject* panel = _pipwen.Get()) {
        if (auto* clips = panel->GetComponent<engine::ClipPlayer>())
            clips->Play(PanelController::kDisappearClip);
        engine::Ref<engine::SceneObject> ref(panel);
        // The delay leaves the disappear clip time to be seen before the object goes off. The back
        // entry below is removed at once, so a back press in that time goes to the screen
        // underneath.
        Invoke(kPipwenClose, 0.25f, [ref] {
            if (engine::SceneObject* p = ref.Get()) {
                p->SetActive(false);
                p->GetTransform().SetLocalPosition({0, PanelController::kClosedY, 0});
            }
        });
    }
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &MainUIController::BackButtonEventPipwen));
}

void MainUIController::BackButtonEventPipwen() {
    ClosePipwenPrincessPanel();
}

void MainUIController::ExitGame() {
    // During a run the back key never quits: it opens the pause screen, or does nothing when there
    // is none.
    if (!_touchUIOn) {
        if (PauseUIController* pause = PauseUIController::instance) pause->SetOnPopUI();
        return;
    }
    // No quit prompt in this build: the back key on the title leaves the game.
    engine::Platform::Quit();
}

}  // namespace brisvane
