// The coin counter, timed by stepped frames: coins added one by one (the number, the hop, the flying
// coins and their pool), counts that end at the stored total and stop every routine of the counter,
// sliding out and back, and the single coin effect. Interface times hold at every time scale.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HeadlessApp.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/progress/GameData.h"
#include "game/progress/PlayerStatistics.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/InGameCoinEffectController.h"

namespace brisvane::test {
namespace {

using engine::SceneObject;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// A counter laid out as the game's: the anchor covers the canvas, the counter sits at the top right with
// its pivot on the icon, the icon and the number inside it; a hero in front of a camera.
class CoinCounterTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        GameData::PlayerStat() = PlayerStatistics();
        engine::Scene& scene = _app.ActiveScene();
        SceneObject* camera = scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform().SetPosition({0, 5, -10});
        camera->GetTransform().LookAt({0, 0, 0});
        camera->AddComponent<engine::Camera>();
        _hero = scene.CreateObject("Player");

        engine::Canvas* canvas = engine::UiBuilder::CreateCanvas(scene, "Canvas");
        _anchor = engine::UiBuilder::CreateElement(canvas->Owner(), "CoinAnchor", Vec2(0), Vec2(0));
        _anchor->StretchToParent();
        _counter = engine::UiBuilder::CreateElement(_anchor->Owner(), "Coin", Vec2(0), {300, 100});
        _counter->SetAnchors({1, 1}, {1, 1});
        _counter->SetPivot({0.2f, 0.5f});
        _counter->SetAnchoredPosition({-280, -90});
        _icon = engine::UiBuilder::CreateElement(_counter->Owner(), "CoinImage", Vec2(0), {90, 90});
        _icon->SetAnchoredPosition({-100, 0});
        _text = engine::UiBuilder::CreateElement(_counter->Owner(), "CoinText", {60, 0}, {180, 100})
                    ->Owner()
                    ->AddComponent<engine::NumberLabel>();

        CoinUIDataController::SceneLinks links;
        links.coinImage = _icon;
        links.coinText = _text;
        links.coinTransform = _counter;
        links.hero = _hero;
        links.coinEffect = {"", [](engine::Scene& s, SceneObject* parent) {
                                SceneObject* coin = s.CreateObject("CoinFly", parent);
                                coin->AddComponent<UiRect>()->SetSizeDelta({60, 60});
                                coin->AddComponent<engine::Image>();
                                return coin;
                            }};
        _coins = _anchor->Owner()->AddComponent<CoinUIDataController>(std::move(links));
        _app.Step();
        engine::Time::SetTimeScale(GetParam());
    }
    void TearDown() override { engine::Time::SetTimeScale(1); }

    // The stored total is set as the callers set it, right after asking for the show.
    void Store(int coins) { GameData::PlayerStat()._coin = coins; }
    int Shown() const { return static_cast<int>(_text->Value()); }
    float IconY() const { return _icon->AnchoredPosition().y; }
    // Real seconds since the call, frame by frame.
    template <class Fn>
    void EachFrameFor(float seconds, Fn&& fn) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int f = 1; f <= frames; ++f) {
            _app.Step(1, kFrame);
            fn(f * kFrame);
        }
    }

    engine::test::HeadlessApp _app{1};
    SceneObject* _hero = nullptr;
    UiRect* _anchor = nullptr;
    UiRect* _counter = nullptr;
    UiRect* _icon = nullptr;
    engine::NumberLabel* _text = nullptr;
    CoinUIDataController* _coins = nullptr;
};

TEST_P(CoinCounterTest, StartTakesThePositionsMakesThePoolAndShowsTheStoredTotal) {
    EXPECT_EQ(CoinUIDataController::Instance(), _coins);
    EXPECT_FLOAT_EQ(_coins->GetShowAnchor(), -90);
    EXPECT_EQ(_coins->GetOriginCoinImageAnchor(), Vec2(-100, 0));
    for (int i = 0; i < CoinUIDataController::coinEffectNum; ++i) {
        SceneObject* coin = _coins->GetCoinParticle(i);
        ASSERT_NE(coin, nullptr) << i;
        EXPECT_EQ(coin->Parent(), _anchor->Owner());
        EXPECT_FALSE(coin->ActiveSelf());
    }
    Store(57);
    _coins->RenewalCoin();
    EXPECT_EQ(Shown(), 57);
}

TEST_P(CoinCounterTest, ThreeCoinsFromTenShowElevenTwelveThirteenWithAHopEach) {
    Store(10);
    _coins->RenewalCoin();
    _coins->AddCoin(10, 3, 5, 0.6f, 0.05f);
    Store(13);
    // The k-th coin hops at k x 0.2 + 0.6 s and counts 0.05 s later: 0.65, 0.85 and 1.05 s.
    std::vector<float> counted;
    std::vector<float> hopsUp;
    int last = Shown();
    float lastY = IconY();
    EachFrameFor(1.4f, [&](float t) {
        if (Shown() != last) {
            EXPECT_EQ(Shown(), last + 1) << "at " << t;
            last = Shown();
            counted.push_back(t);
        }
        if (IconY() > lastY) {
            EXPECT_FLOAT_EQ(IconY() - lastY, 5) << "a hop is 5 units at " << t;
            hopsUp.push_back(t);
        }
        lastY = IconY();
    });
    ASSERT_EQ(counted.size(), 3u);
    const float expected[] = {0.65f, 0.85f, 1.05f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(counted[k], expected[k], 2.5f * kFrame) << "coin " << k;
        EXPECT_NEAR(hopsUp[k], expected[k] - 0.05f, 2.5f * kFrame) << "coin " << k;
    }
    EXPECT_EQ(Shown(), 13);
    EXPECT_FLOAT_EQ(IconY(), 0) << "every hop came back down";
}

TEST_P(CoinCounterTest, AFlyingCoinStartsAboveTheHeroAndLandsOnTheCounterAfterThreeDelays) {
    Store(0);
    _coins->AddCoin(0, 1, 5, 0.6f, 0.05f);
    Store(1);
    ASSERT_EQ(_coins->ActiveCoinParticles(), 1);
    SceneObject* coin = _coins->GetCoinParticle(0);
    ASSERT_TRUE(coin->ActiveSelf());
    auto* rect = coin->GetComponent<UiRect>();
    // It starts where the camera sees the point 2 units above the hero.
    const engine::Camera* camera = engine::Camera::Main();
    const Vec3 viewport = camera->WorldToViewportPoint(_hero->GetTransform().Position() + Vec3(0, 2, 0));
    const Vec2 start = rect->LocalToWindow(Vec2(0));
    EXPECT_NEAR(start.x, viewport.x * 540, 0.5f);
    EXPECT_NEAR(start.y, viewport.y * 960, 0.5f);

    const Vec2 target = _counter->LocalToWindow(Vec2(0));
    bool landed = false;
    EachFrameFor(2.0f, [&](float t) {
        if (!coin->ActiveSelf() && !landed) {
            landed = true;
            EXPECT_NEAR(t, 1.8f, 2.5f * kFrame) << "flies 3 x 0.6 s";
            const Vec2 end = rect->LocalToWindow(Vec2(0));
            EXPECT_NEAR(end.x, target.x, 0.5f);
            EXPECT_NEAR(end.y, target.y, 0.5f);
        }
    });
    EXPECT_TRUE(landed);
}

TEST_P(CoinCounterTest, WithEveryPoolCoinInTheAirTheRestStillCount) {
    Store(10);
    for (int i = 0; i < 35; ++i) _coins->AddCoin(10 + i, 1, 5, 0.6f, 0.05f);
    Store(45);
    EXPECT_EQ(_coins->ActiveCoinParticles(), CoinUIDataController::coinEffectNum);
    int changes = 0, last = Shown();
    EachFrameFor(1.0f, [&](float) {
        if (Shown() != last) {
            ++changes;
            last = Shown();
        }
    });
    // All 35 hops ran in the same frame; the last one wrote the total.
    EXPECT_EQ(Shown(), 45);
    EXPECT_GE(changes, 1);
    EachFrameFor(1.0f, [](float) {});
    EXPECT_EQ(_coins->ActiveCoinParticles(), 0);
    EXPECT_FLOAT_EQ(IconY(), 0);
}

TEST_P(CoinCounterTest, ACountRunsFromTheOldTotalAndEndsAtTheStoredOneWithTheIconAtRest) {
    // A count of 70 coins over 0.6 s: the old total, 0.7 s of waiting, then one coin a step.
    Store(100);
    _coins->StartCoinCounting(100, 70, 0.6f, 0.6f, 0.7f);
    Store(170);
    EXPECT_EQ(Shown(), 100);
    float firstRise = -1;
    bool shook = false;
    EachFrameFor(3.0f, [&](float t) {
        if (firstRise < 0 && Shown() > 100) firstRise = t;
        if (IconY() != 0) shook = true;
        EXPECT_LE(Shown(), 170) << "never past the stored total";
    });
    EXPECT_NEAR(firstRise, 0.7f, 2.5f * kFrame);
    EXPECT_TRUE(shook);
    EXPECT_EQ(Shown(), 170);
    EXPECT_FLOAT_EQ(IconY(), 0) << "the shake ended with the count";
    EXPECT_EQ(_coins->GetOriginCoinImageAnchor(), _icon->AnchoredPosition());
}

TEST_P(CoinCounterTest, ACountLongerThanTheGainEndsAsSoonAsItPassesTheStoredTotal) {
    // The duplicate-costume reward passes 200 steps for a gain of 20: 0.7 s of waiting, then one coin
    // every 3.5 / 200 s; the step past 50 ends the count in the same frame.
    Store(30);
    _coins->RenewalCoin();
    _coins->StartCoinCounting(30, 200, 3.5f, 0.6f, 0.7f);
    Store(50);
    int most = 0;
    float reached = -1;
    EachFrameFor(2.5f, [&](float t) {
        most = std::max(most, Shown());
        if (reached < 0 && Shown() == 50) reached = t;
    });
    EXPECT_EQ(most, 50) << "the count went on past the stored total";
    // A step waits at most two frames; a full run of 200 steps would last 3.5 s more.
    EXPECT_GT(reached, 0.7f + 19 * 3.5f / 200 - kFrame);
    EXPECT_LT(reached, 0.7f + 20 * 2 * kFrame + kFrame);
    EXPECT_EQ(Shown(), 50);
    EXPECT_FLOAT_EQ(IconY(), 0);
    // Nothing of the count keeps running: the icon stays still afterwards.
    EachFrameFor(0.5f, [&](float) { EXPECT_FLOAT_EQ(IconY(), 0); });
}

TEST_P(CoinCounterTest, TheEndOfACountStopsTheHopsOfAnAddStillRunning) {
    Store(0);
    _coins->AddCoin(0, 20, 5, 0.6f, 0.05f);
    Store(20);
    _coins->StartCoinCounting(20, 5, 0.1f, 0.6f, 0.0f);
    Store(25);
    EachFrameFor(0.5f, [](float) {});
    EXPECT_EQ(Shown(), 25) << "the count's renewal shows the stored total";
    // The add's remaining coins are no longer shown one by one.
    EachFrameFor(5.0f, [&](float) { EXPECT_EQ(Shown(), 25); });
    EXPECT_FLOAT_EQ(IconY(), 0);
}

TEST_P(CoinCounterTest, HidingSlidesToMinusTwoAndAHalfTimesTheShownHeightAndBack) {
    const float shown = _counter->AnchoredPosition().y;
    _coins->HideCoinAnchor(true);
    float doneAt = -1;
    EachFrameFor(0.5f, [&](float t) {
        if (doneAt < 0 && _counter->AnchoredPosition().y == shown * -2.5f) doneAt = t;
    });
    EXPECT_NEAR(doneAt, 0.3f, 2.5f * kFrame);
    _coins->HideCoinAnchor(false);
    EachFrameFor(0.5f, [](float) {});
    EXPECT_EQ(_counter->AnchoredPosition().y, shown) << "back exactly where it was";
}

TEST_P(CoinCounterTest, TheSingleCoinEffectReachesItsTargetInHalfASecondAndSwitchesOff) {
    UiRect* target = engine::UiBuilder::CreateElement(_anchor->Owner(), "Target", {200, 300}, {10, 10});
    UiRect* coin = engine::UiBuilder::CreateElement(_anchor->Owner(), "Coin1", {-200, -300}, {60, 60});
    auto* effect = coin->Owner()->AddComponent<InGameCoinEffectController>(target);
    effect->SetUp();
    float offAt = -1;
    EachFrameFor(0.8f, [&](float t) {
        if (offAt < 0 && !coin->Owner()->ActiveSelf()) offAt = t;
    });
    EXPECT_NEAR(offAt, 0.5f, 2.5f * kFrame);
    EXPECT_EQ(coin->AnchoredPosition(), Vec2(200, 300));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CoinCounterTest, ::testing::Values(1.0f, 2.5f), [](const auto& info) {
    return info.param == 1.0f ? std::string("RealTime") : std::string("PlaySpeed");
});

// A scene without a template or a hero: start succeeds and gains only count.
TEST(CoinCounterWithoutPieces, StartsAndCountsWithoutTemplateHeroOrCamera) {
    engine::test::HeadlessApp app(1);
    GameData::PlayerStat() = PlayerStatistics();
    engine::Canvas* canvas = engine::UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas");
    UiRect* counter = engine::UiBuilder::CreateElement(canvas->Owner(), "Coin", Vec2(0), {300, 100});
    auto* text = counter->Owner()->AddComponent<engine::NumberLabel>();
    CoinUIDataController::SceneLinks links;
    links.coinTransform = counter;
    links.coinText = text;
    auto* coins = canvas->Owner()->AddComponent<CoinUIDataController>(std::move(links));
    app.Step();
    EXPECT_TRUE(app.Log().ContainsFragment("no flying-coin template"));
    coins->AddCoin(0, 2, 5, 0.6f, 0.05f);
    GameData::PlayerStat()._coin = 2;
    app.StepSeconds(1.0f);
    EXPECT_EQ(text->Value(), 2);
    EXPECT_EQ(coins->ActiveCoinParticles(), 0);
}

}  // namespace
}  // namespace brisvane::test
