// The practice arc on the real game scene: the dotted arc shows the hero's predicted flight only while
// charging with the setting on, and such a run is marked practice for the whole run.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/hero/PracticeArc.h"
#include "game/play/AutoPlayer.h"

using namespace brisvane;
using brisvane::test::GameSceneRun;

namespace {

struct ArcRun {
    ArcRun() {
        PracticeArc::SetEnabled(false);
        PracticeArc::ClearPracticeMark();
        // The game scene gives the hero its arc; a scene without one gets it here.
        arc = run.Hero().Owner()->GetComponent<PracticeArc>();
        if (!arc) arc = run.Hero().Owner()->AddComponent<PracticeArc>();
        run.Frames(2);
    }
    ~ArcRun() {
        PracticeArc::SetEnabled(false);
        PracticeArc::ClearPracticeMark();
    }
    int DotsShown() const {
        int n = 0;
        for (const auto& d : arc->Dots()) n += d && d->ActiveSelf();
        return n;
    }
    GameSceneRun run;
    PracticeArc* arc = nullptr;
};

TEST(PracticeArc, OffUnlessSetAndThenNoArcAndNoPracticeMark) {
    ArcRun a;
    EXPECT_FALSE(PracticeArc::Enabled());
    a.run.Press();
    a.run.PhysicsSteps(30);
    a.run.Frames(1);
    EXPECT_FALSE(a.arc->Showing());
    EXPECT_EQ(a.DotsShown(), 0);
    a.run.Release();
    a.run.Frames(1);
    ASSERT_TRUE(a.run.WaitUntilReady());
    EXPECT_FALSE(PracticeArc::RunIsPractice());
    EXPECT_TRUE(PracticeArc::MayBookBestScore());
}

TEST(PracticeArc, ShowsTheDrawnPathWhileChargingAndMarksTheWholeRun) {
    ArcRun a;
    PracticeArc::SetEnabled(true);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(PracticeArc::kPreferenceKey), 1);
    a.run.Frames(1);
    EXPECT_FALSE(a.arc->Showing());  // on, but not charging
    EXPECT_FALSE(PracticeArc::RunIsPractice());

    // A charge that reaches the next block, so the run goes on past a landing.
    const engine::Vec3 h = a.run.Hero().Owner()->GetTransform().Position();
    const engine::Vec3 n = a.run.Level().GetNextBlock()->GetTransform().Position();
    const float power = AutoPlayer::PowerFor(h, n, a.run.Level().GetDirection(), h.y - 0.08f);
    a.run.Press();
    a.run.PhysicsSteps(static_cast<int>(std::lround(power / Constants::_powerUpValue)));
    ASSERT_TRUE(a.arc->Showing());
    EXPECT_EQ(a.DotsShown(), PracticeArc::kDots);
    const auto& path = a.run.Hero().DrawnPath();
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(a.arc->Dots()[i]->GetTransform().Position(), path[i]) << "dot " << i;
    // The arc leaves the hero and climbs before it falls.
    const engine::Vec3 hero = a.run.Hero().GetTransform().Position();
    EXPECT_GT(path[5].y, hero.y);
    EXPECT_NE(path.back(), hero);
    EXPECT_TRUE(PracticeArc::RunIsPractice());
    EXPECT_FALSE(PracticeArc::MayBookBestScore());

    a.run.Release();
    a.run.ShortFrame();
    EXPECT_FALSE(a.arc->Showing());
    EXPECT_EQ(a.DotsShown(), 0);
    ASSERT_TRUE(a.run.WaitUntilReady());
    ASSERT_GT(a.run.Hero().GetLandingCount(), 0);
    // Turning the setting off mid-run does not make the run count again.
    PracticeArc::SetEnabled(false);
    a.run.Frames(2);
    EXPECT_TRUE(PracticeArc::RunIsPractice());
}

TEST(PracticeArc, APracticeRunBooksNoBestScore) {
    struct Case {
        bool arcOn;
        bool booked;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        ArcRun a;
        GameData::PlayerStat()._bestScore = 0;
        PracticeArc::SetEnabled(c.arcOn);
        // One landing on the next block, charged with the arc shown when it is on.
        const engine::Vec3 h = a.run.Hero().Owner()->GetTransform().Position();
        const engine::Vec3 n = a.run.Level().GetNextBlock()->GetTransform().Position();
        const float power = AutoPlayer::PowerFor(h, n, a.run.Level().GetDirection(), h.y - 0.08f);
        a.run.Hold(static_cast<int>(std::lround(power / Constants::_powerUpValue)));
        ASSERT_TRUE(a.run.WaitUntilReady());
        const int score = a.run.Hero().GetLandingCount();
        ASSERT_GT(score, 0) << c.arcOn;
        EXPECT_EQ(PracticeArc::RunIsPractice(), c.arcOn);
        // The last heart lost on the ground ends the run, where the best score is booked.
        a.run.Hero().SetHeartCount(1);
        const engine::Vec3 at = a.run.Hero().GetTransform().Position() + engine::Vec3(60, 0, 0);
        engine::SceneObject* ground = a.run.App().ActiveScene().CreateObject("TestGround");
        ground->SetTag("ground");
        ground->GetTransform().SetPosition(at - engine::Vec3(0, 4, 0));
        ground->AddComponent<engine::BoxVolume>(engine::Vec3(10, 1, 10));
        a.run.Hero().GetTransform().SetPosition(at);
        a.run.Hero().GetRigidbody()->SetVelocity(engine::Vec3(0, -5, 0));
        for (int i = 0; i < 300 && !a.run.Hero().IsDead(); ++i) a.run.Frames(1);
        ASSERT_TRUE(a.run.Hero().IsDead()) << c.arcOn;
        EXPECT_EQ(GameData::PlayerStat()._bestScore, c.booked ? score : 0) << c.arcOn;
    }
}

}  // namespace
