// The camera's follow and the screens' nested requests for blur and colour grading.

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "content/Content.h"
#include "engine/core/Scene.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/ColorGrading.h"
#include "game/level/CameraEffectController.h"
#include "game/level/CameraFollow.h"
#include "game/level/GameController.h"
#include "game/level/HeroFacts.h"
#include "game/progress/GameData.h"

namespace brisvane::test {
namespace {

using engine::Vec3;

// Stands in for the hero by putting itself in the static current pointer that the level code
// reads. Only one may live at a time, since the destructor clears the pointer without checking
// whose it is.
struct FakeHero : HeroFacts {
    FakeHero() { _current = this; }
    ~FakeHero() { _current = nullptr; }
    int GetHeartCount() const override { return 3; }
    int GetDifficultyLevel() const override { return 0; }
    bool GetCameraMove() const override { return cameraMove; }
    bool GetChpaterClear() const override { return chapterClear; }
    bool cameraMove = false;
    bool chapterClear = false;
};

// Builds a camera with two points to follow and steps one frame with both hero flags off, so the
// camera starts from rest at the origin. Tests then move the points, set flags on the hero and
// step the app.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene& scene = _app.ActiveScene();
        _look = scene.CreateObject("LookAt");
        _player = scene.CreateObject("LookAtPlayer");
        _camera = scene.CreateObject("Camera");
        CameraFollow::SceneLinks links;
        links.lookAt = _look;
        links.lookAtPlayer = _player;
        // The offset is added to the followed point, so a point at y = -2 puts the target at the
        // camera's own height.
        links.offset = {0, 2, 0};
        _follow = _camera->AddComponent<CameraFollow>(links);
        _app.Step();
    }
    Vec3 CameraAt() const { return _camera->GetTransform().Position(); }

    // Declared before the hero, so the hero is destroyed first and unregisters while the app still
    // exists.
    engine::test::HeadlessApp _app{1};
    FakeHero _hero;
    engine::SceneObject *_look = nullptr, *_player = nullptr, *_camera = nullptr;
    CameraFollow* _follow = nullptr;
};

TEST_F(CameraTest, EasesAnEighthOfTheRemainingWayEachFrameWhileTheHeroAsks) {
    _look->GetTransform().SetPosition({0, -2, 8});  // target 8 units ahead once the offset is added
    _app.Step(3);
    EXPECT_EQ(CameraAt(), Vec3(0)) << "no flag, no motion";
    _hero.cameraMove = true;
    // Each value adds an eighth of what is left of 8: 0 + 8/8 = 1, 1 + 7/8 = 1.875, 1.875 +
    // 6.125/8 = 2.640625.
    const float expected[] = {1.0f, 1.875f, 2.640625f};
    for (float z : expected) {
        _app.Step();
        EXPECT_NEAR(CameraAt().z, z, 1e-4f);
    }
    // Both steps in one frame: after the course's point, toward the hero.
    _hero.cameraMove = false;
    _hero.chapterClear = true;
    _player->GetTransform().SetPosition({16, 0, 0});
    const Vec3 before = CameraAt();
    _app.Step();
    // Only x is compared: the look point has x = 0, as has the camera, so a step toward it changes
    // nothing here and the hero's point alone gives 16 x 0.125 = 2.
    EXPECT_NEAR(CameraAt().x, before.x + (16 - before.x) * 0.125f, 1e-4f);
    EXPECT_EQ(_follow->GetCameraStartingPosition(), Vec3(0));
}

TEST_F(CameraTest, TakesTheSamePathInTimeAtOtherFrameRates) {
    _look->GetTransform().SetPosition({0, -2, 8});
    _hero.cameraMove = true;
    // Two frames at 30 a second end where four at 60 do.
    _app.Step(2, 1.0f / 30.0f);
    // Four steps of an eighth leave 0.875^4 of the way, about 0.586, so z is near 3.31 in both
    // runs.
    const float at30 = CameraAt().z;
    _camera->GetTransform().SetPosition(Vec3(0));
    _app.Step(4, 1.0f / 60.0f);
    EXPECT_NEAR(CameraAt().z, at30, 1e-3f);
    EXPECT_NEAR(CameraFollow::StepShare(0.125f, 1.0f / 60.0f), 0.125f, 1e-6f);
    // A frame that takes no time must not move the camera.
    EXPECT_EQ(CameraFollow::StepShare(0.125f, 0), 0.0f);
}

TEST(CameraEffects, NestedRequestsNeedAsManyReleases) {
    engine::test::HeadlessApp app(1);
    engine::SceneObject* camera = app.ActiveScene().CreateObject("Main Camera");
    // The controller is given no camera, so the tag marks the one that its effects should go to.
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    app.Step();
    CameraEffectController* effects = CameraEffectController::Instance();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(CameraEffectController::Instance(), effects);

    // Two requests bring the depth to 2, so the first release leaves the blur on and the second
    // turns it off.
    effects->BlurOn();
    effects->BlurOn();
    auto* blur = camera->GetComponent<engine::BlurEffect>();
    ASSERT_NE(blur, nullptr) << "a camera without the effect gets one";
    effects->BlurOff();
    EXPECT_TRUE(blur->Enabled());
    effects->BlurOff();
    EXPECT_FALSE(blur->Enabled());
    // A release too many must leave the depth at 0; a negative depth would swallow the next
    // request.
    effects->BlurOff();
    EXPECT_FALSE(blur->Enabled());
    EXPECT_EQ(CameraEffectController::BlurDepth(), 0);

    effects->ColorGradingOn();
    EXPECT_TRUE(camera->GetComponent<engine::ColorGrading>()->Enabled());
    EXPECT_FALSE(blur->Enabled()) << "the two effects count apart";
    effects->ColorGradingOff();
    EXPECT_FALSE(camera->GetComponent<engine::ColorGrading>()->Enabled());
}

TEST(CameraInTheGameScene, FollowsTheCentreAndARestartPutsItBackWhereItStarted) {
    content::RegisterAll();
    engine::test::HeadlessApp app(3);
    // A returning player, so the camera is not hidden behind the opening story.
    GameData::SetOpeningWatched(true);
    ASSERT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step();
    // Stands in for the scene's hero, whose flags the camera reads.
    FakeHero hero;
    engine::SceneObject* camera = engine::Camera::Main()->Owner();
    ASSERT_NE(camera->GetComponent<CameraFollow>(), nullptr);
    // Taken before any following starts, as the place a restart must return to.
    const Vec3 start = camera->GetTransform().Position();
    EXPECT_FALSE(camera->GetComponent<engine::BlurEffect>()->Enabled());

    GameController* level = GameController::_sharedInstance;
    level->SetCurrentBlock(level->GetBlockList()[3].Get());
    level->MoveCenterObject();
    hero.cameraMove = true;
    // At an eighth per frame, 120 frames leave about a ten-millionth of the distance, far inside
    // the tolerance.
    app.Step(120);
    const Vec3 followed = level->GetCenterObject()->GetTransform().Position() + Vec3(7, 12, -19);
    EXPECT_LT(glm::length(camera->GetTransform().Position() - followed), 0.05f);

    hero.cameraMove = false;
    level->ResetBlocks();
    // No frame runs after ResetBlocks, so the exact match comes from the reset itself and not from
    // easing back.
    EXPECT_EQ(camera->GetTransform().Position(), start);
}

}  // namespace
}  // namespace brisvane::test
