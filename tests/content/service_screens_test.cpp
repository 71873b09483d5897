// The game-services screens as the content builds them: closed from the first frame, the sign-in prompt's
// two answers (and the back key), the leaderboard's ranks with the player's row marked, the achievements'
// states, each closing with its button and leaving the back stack as it found it.

#include <gtest/gtest.h>

#include <memory>

#include "HeadlessApp.h"
#include "ServicesTestSupport.h"
#include "content/ServiceScreens.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/GameServicesUIController.h"

namespace brisvane::test {
namespace {

using engine::GameServices;

// Builds the game-services screens into the persistent scene of a headless app, drives them
// through GameServices layers and reads back what the scene objects show. A test makes its layers
// with Layer, signs them in with Authenticate, and calls Settle after its requests so that the
// answers have arrived before anything is checked. The static screens pointer decides how sign-in
// goes: with the controller set the prompt opens, with null the layer signs in unasked. A closed
// panel is checked only after LetClose, and Backs tells whether a screen has given its back-stack
// entry back.
class ServiceScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        _app.GetApp().AddModule(&_input);
        // The manager is a shared instance that outlives a single test, so entries left by an
        // earlier one are dropped before the screens are built.
        AndroidBackButtonManager::GetSharedInstance()->ClearBackButtonEvent();
        content::BuildServiceScreens(_app.GetApp().PersistentScene());
        _app.Step();
    }
    void TearDown() override {
        // The layers go first, while the app and the services harness that supplied their folders
        // still exist.
        _layers.clear();
        _app.GetApp().RemoveModule(&_input);
    }

    // "main" uses the app's own data folder and other names get a separate one, while the services
    // folder is common to all layers; that is how ana's board can list ben's score. The returned
    // reference stays valid when more layers are added, because a growing vector moves the
    // unique_ptrs and not the objects they own.
    GameServices& Layer(const std::string& account, const std::string& name) {
        GameServices::Settings s;
        s.dataFolder = name == "main" ? _app.DataFolder() : _services.OtherDataFolder(name);
        s.folder = _services.Folder();
        s.account = account;
        s.achievements = {{"first", "First"}, {"second", "Second"}};
        _layers.push_back(std::make_unique<GameServices>(s));
        return *_layers.back();
    }
    void Settle() {
        std::vector<GameServices*> all;
        for (auto& l : _layers) all.push_back(l.get());
        engine::test::SettleServices(_app, all);
    }
    engine::SceneObject* Object(const std::string& path) {
        return _app.GetApp().PersistentScene().FindPath(path);
    }
    // "Leaderboard" becomes LeaderboardCanvas/Leaderboard, the panel inside its canvas. The object
    // has to exist even while the screen is closed, since closing switches it off and the pointer
    // is used directly.
    bool Open(const std::string& screen) { return Object(screen + "Canvas/" + screen)->ActiveSelf(); }
    std::string Text(const std::string& path) { return Object(path)->GetComponent<engine::Label>()->Text(); }
    void Click(const std::string& path) { Object(path)->GetComponent<engine::Button>()->Click(); }
    // The panels switch off a quarter second after closing.
    void LetClose() { _app.StepSeconds(0.5f); }
    std::size_t Backs() {
        return AndroidBackButtonManager::GetSharedInstance()->GetBackButtonEvents().size();
    }
    // Press and release each get a frame of their own, so the key is not left held and the next
    // call is a new press.
    void PressBack() {
        engine::Input::InjectKey(engine::Key::Escape);
        _app.Step();
        engine::Input::InjectKey(engine::Key::Escape, false);
        _app.Step();
    }

    // The harness is built from the app, so it must be declared after it. Members are destroyed in
    // reverse order, which also puts the layers before both.
    engine::test::HeadlessApp _app{1};
    engine::InputModule _input{false};
    engine::test::ServicesHarness _services{_app};
    std::vector<std::unique_ptr<GameServices>> _layers;
};

TEST_F(ServiceScreensTest, ThePromptAsksAndItsTwoAnswersAndTheBackKeyAreHeard) {
    for (const char* screen : {"SignInPrompt", "Leaderboard", "Achievements"})
        EXPECT_FALSE(Open(screen)) << screen << " is closed from the start";
    ASSERT_NE(GameServices::Screens(), nullptr);
    GameServices& layer = Layer("ana", "main");
    struct Answer {
        const char* name;
        std::function<void()> give;
        int expected;
    };
    // Accepting comes last: the loop needs the prompt to open anew for each row, and the final
    // check expects the layer to end signed in.
    const Answer answers[] = {
        {"the back key", [&] { PressBack(); }, 0},
        {"Not now", [&] { Click("SignInPromptCanvas/SignInPrompt/Card/NotNowButton"); }, 0},
        {"Sign in", [&] { Click("SignInPromptCanvas/SignInPrompt/Card/SignInButton"); }, 1},
    };
    const std::size_t backsBefore = Backs();
    for (const Answer& a : answers) {
        // -1 means the callback has not come. A refusal turns it into 0 and a sign-in into 1, so
        // silence cannot pass for a refusal.
        int result = -1;
        layer.Authenticate([&](bool ok) { result = ok; });
        Settle();
        ASSERT_TRUE(Open("SignInPrompt")) << a.name;
        EXPECT_EQ(Text("SignInPromptCanvas/SignInPrompt/Card/Text"), "Sign in to game services as ana?");
        EXPECT_EQ(Backs(), backsBefore + 1) << a.name;
        a.give();
        Settle();
        LetClose();
        EXPECT_EQ(result, a.expected) << a.name;
        EXPECT_FALSE(Open("SignInPrompt")) << a.name;
        EXPECT_EQ(Backs(), backsBefore) << a.name;
    }
    EXPECT_TRUE(layer.IsAuthenticated());
}

TEST_F(ServiceScreensTest, TheLeaderboardShowsRanksAndMarksThePlayersRow) {
    GameServices& ana = Layer("ana", "main");
    GameServices& ben = Layer("ben", "ben");
    GameServices::SetScreens(nullptr);  // no prompts: both sign in as they are
    ana.Authenticate(nullptr);
    ben.Authenticate(nullptr);
    Settle();
    ana.ReportScore("best", 80, nullptr);
    ben.ReportScore("best", 120, nullptr);
    Settle();
    // The static pointer was cleared above, so the controller is looked up in the scene and set
    // again before the board is shown.
    auto* controller = _app.GetApp().PersistentScene().FindComponent<GameServicesUIController>();
    ASSERT_NE(controller, nullptr);
    GameServices::SetScreens(controller);

    ana.ShowLeaderboard("best");
    Settle();
    ASSERT_TRUE(Open("Leaderboard"));
    const std::string rows = "LeaderboardCanvas/Leaderboard/Card/Rows/";
    // Ben's 120 beats ana's 80, so ana, whose layer opens the board, stands in Row1 with rank 2.
    const std::pair<const char*, const char*> expected[] = {{"1", "ben"}, {"2", "ana"}};
    for (int i = 0; i < 2; ++i) {
        const std::string row = rows + "Row" + std::to_string(i);
        EXPECT_TRUE(Object(row)->ActiveSelf()) << i;
        EXPECT_EQ(Text(row + "/Rank"), expected[i].first);
        EXPECT_EQ(Text(row + "/Account"), expected[i].second);
        EXPECT_EQ(Object(row + "/Own")->ActiveSelf(), i == 1) << "only the player's row is marked";
    }
    EXPECT_EQ(Text(rows + "Row0/Score"), "120");
    for (int i = 2; i < content::kServiceBoardRows; ++i)
        EXPECT_FALSE(Object(rows + "Row" + std::to_string(i))->ActiveSelf()) << i;
    EXPECT_EQ(Text("LeaderboardCanvas/Leaderboard/Card/Player"), "Your rank: 2 (80)");

    // Taken while the board is open and so includes its entry; closing must remove exactly one.
    const std::size_t open = Backs();
    Click("LeaderboardCanvas/Leaderboard/Card/CloseButton");
    LetClose();
    EXPECT_FALSE(Open("Leaderboard"));
    EXPECT_EQ(Backs(), open - 1);
}

TEST_F(ServiceScreensTest, TheAchievementsShowTheirStates) {
    GameServices& layer = Layer("ana", "main");
    // Kept before the pointer is cleared, so that the same controller can be put back once the
    // layer has signed in without a prompt.
    auto* controller = GameServices::Screens();
    GameServices::SetScreens(nullptr);
    layer.Authenticate(nullptr);
    Settle();
    layer.ReportProgress("first", 100, nullptr);
    layer.ReportProgress("second", 40, nullptr);
    Settle();
    GameServices::SetScreens(controller);
    layer.ShowAchievements();
    Settle();
    ASSERT_TRUE(Open("Achievements"));
    const std::string rows = "AchievementsCanvas/Achievements/Card/Rows/";
    EXPECT_EQ(Text(rows + "Row0/Title"), "First");
    // rfind with position 0 matches only at the start, which makes this a prefix check; what
    // follows "Unlocked " is left open.
    EXPECT_EQ(Text(rows + "Row0/State").rfind("Unlocked ", 0), 0u);
    EXPECT_EQ(Object(rows + "Row0/Badge")->GetComponent<engine::Image>()->Color(),
              GameServicesUIController::UnlockedBadge());
    EXPECT_EQ(Text(rows + "Row1/Title"), "Second");
    EXPECT_EQ(Text(rows + "Row1/State"), "40%");
    EXPECT_EQ(Object(rows + "Row1/Badge")->GetComponent<engine::Image>()->Color(),
              GameServicesUIController::LockedBadge());
    for (int i = 2; i < content::kServiceAchievementRows; ++i)
        EXPECT_FALSE(Object(rows + "Row" + std::to_string(i))->ActiveSelf()) << i;
    EXPECT_EQ(Text("AchievementsCanvas/Achievements/Card/Summary"), "1 of 2 unlocked");

    PressBack();
    LetClose();
    EXPECT_FALSE(Open("Achievements"));

    // The screens go with their object, and the layer stops calling them.
    engine::Destroy(_app.GetApp().PersistentScene().Find("GameServicesScreens"));
    // A frame runs after Destroy before the pointer is read, so that the removal has been carried
    // out.
    _app.Step();
    EXPECT_EQ(GameServices::Screens(), nullptr);
}

}  // namespace
}  // namespace brisvane::test
