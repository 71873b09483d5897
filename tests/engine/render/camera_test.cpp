// Camera projections and the main-camera rule, headless.

#include <gtest/gtest.h>

#include "RenderScene.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"

namespace engine {
namespace {

// Checks how a camera converts between world, screen and viewport space, what size its picture
// has, and which camera counts as main or draws first. The expected numbers are worked out for the
// 540 by 960 picture that the null renderer member stands for, so no window is needed. The
// main-camera and depth-order queries are static, so those tests expect to find just the cameras
// they added themselves.
class CameraTest : public test::RenderScene {
protected:
    NullRenderer _null;  // 540 x 960
};

TEST_F(CameraTest, AnOverheadCameraSeesPlusXRightAndPlusZUp) {
    Camera* c = AddCamera(Vec3(0, 10, -10), Vec3(0));
    // The camera looks straight at the origin, so the point lands mid-picture (540 / 2, 960 / 2),
    // and z is its distance along the view: sqrt(10² + 10²), about 14.14.
    Vec3 centre = c->WorldToScreenPoint(Vec3(0));
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-4);
    EXPECT_GT(c->WorldToScreenPoint(Vec3(1, 0, 0)).x, centre.x);
    EXPECT_GT(c->WorldToScreenPoint(Vec3(0, 0, 1)).y, centre.y);
    EXPECT_GT(c->WorldToScreenPoint(Vec3(0, 0, 1)).z, centre.z);  // further away
}

TEST_F(CameraTest, ScreenAndViewportPointsRoundTrip) {
    Camera* c = AddCamera(Vec3(2, 6, -9), Vec3(-1, 0, 3));
    c->SetFieldOfView(40);
    const Vec3 points[] = {{0, 0, 0}, {5, 2, 8}, {-3, -1, 1}, {0.5f, 4, 20}};
    for (const Vec3& p : points) {
        Vec3 s = c->WorldToScreenPoint(p);
        // The z from WorldToScreenPoint has to be passed back, as x and y alone fix only a line of
        // sight and not a point on it.
        Vec3 back = c->ScreenToWorldPoint(s);
        EXPECT_LT(glm::length(back - p), 1e-3f);
        Vec3 v = c->WorldToViewportPoint(p);
        EXPECT_NEAR(v.x * 540, s.x, 1e-2);
        EXPECT_NEAR(v.y * 960, s.y, 1e-2);
        EXPECT_LT(glm::length(c->ViewportToWorldPoint(v) - p), 1e-3f);
        // The GL matrices put the point at the same place.
        Vec4 clip = c->ProjectionMatrix() * c->ViewMatrix() * Vec4(p, 1);
        // Clip coordinates divided by w run from -1 to 1, so halving and adding 0.5 gives the
        // viewport's 0 to 1.
        EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f), v.x, 1e-4);
        EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f), v.y, 1e-4);
    }
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    Camera* c = AddCamera(Vec3(0, 10, -10), Vec3(0));
    Ray centre = c->ScreenPointToRay(Vec3(270, 480, 0));
    EXPECT_NEAR(glm::dot(centre.origin - Vec3(0, 10, -10), c->GetTransform().Forward()), c->NearClip(), 1e-4);
    EXPECT_LT(glm::length(glm::cross(centre.direction, glm::normalize(Vec3(0, -10, 10)))), 1e-4f);
    Vec3 p(3, 1, 2);
    Ray ray = c->ScreenPointToRay(c->WorldToScreenPoint(p));
    // A cross product near zero means the point lies on the ray's line; it does not tell forwards
    // from backwards.
    EXPECT_LT(glm::length(glm::cross(ray.direction, p - ray.origin)), 1e-3f);
}

TEST_F(CameraTest, ATargetGivesThePictureItsSize) {
    Camera* c = AddCamera(Vec3(0, 0, -10), Vec3(0));
    c->SetTargetTexture(std::make_shared<RenderTarget>(1080, 1920));
    EXPECT_EQ(c->PixelWidth(), 1080);
    EXPECT_NEAR(c->WorldToScreenPoint(Vec3(0)).x, 540, 1e-3);
    c->SetTargetTexture(nullptr);
    EXPECT_EQ(c->PixelWidth(), 540);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    Camera* other = AddCamera(Vec3(0), Vec3(0, 0, 1), Vec4(0, 0, 0, 1), false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = AddCamera(Vec3(0), Vec3(0, 0, 1));
    Camera* second = AddCamera(Vec3(0), Vec3(0, 0, 1));
    // With two tagged cameras enabled, the one added first wins.
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second->Owner()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);
    (void)other;
}

TEST_F(CameraTest, CamerasDrawInDepthOrder) {
    Camera* a = AddCamera(Vec3(0), Vec3(0, 0, 1));
    Camera* b = AddCamera(Vec3(0), Vec3(0, 0, 1));
    Camera* c = AddCamera(Vec3(0), Vec3(0, 0, 1));
    a->SetDepth(5);
    c->SetDepth(-1);
    EXPECT_EQ(Camera::AllByDepth(), (std::vector<Camera*>{c, b, a}));
    Destroy(c->Owner());
    // Destroy takes effect during the step, so the list is read again only after it.
    _app.Step();
    EXPECT_EQ(Camera::AllByDepth(), (std::vector<Camera*>{b, a}));
}

}  // namespace
}  // namespace engine
