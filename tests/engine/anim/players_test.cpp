// Clip player (panel clips) and page player (picture stories).

#include <gtest/gtest.h>

#include <memory>

#include "HeadlessApp.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/PagePlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Plays clips and pages on scene objects and checks the poses at chosen moments. ScaleClip makes a
// clip that scales the player's own object, as its track names no path, and its Absolute blend
// means the keys are the scale itself and not a factor on the rest scale. A clip must be added
// before Play can find it; from then on Advance or the app's frames move it until it stops on its
// last pose. Pages work alike, but their time can also be read, set and scaled.
std::shared_ptr<AnimationClip> ScaleClip(const char* name, float from, float to, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    AnimationTrack t;
    t.property = TrackProperty::LocalScale;
    t.blend = TrackBlend::Absolute;
    t.interpolation = CurveInterpolation::Linear;
    t.keys = {{0, Vec3(from)}, {1, Vec3(to)}};
    c->tracks = {t};
    return c;
}

class PlayersTest : public ::testing::Test {
protected:
    test::HeadlessApp app;
};

}  // namespace

TEST_F(PlayersTest, ClipPlaysFromItsStartToItsEndAndStops) {
    SceneObject* panel = app.ActiveScene().CreateObject("panel");
    auto* clips = panel->AddComponent<ClipPlayer>();
    clips->AddClip(ScaleClip("Popup_Appear", 0, 1, 0.25f));
    auto disappear = ScaleClip("Popup_Disappear", 1, 0, 0.25f);
    // At 1.0 the event lies on the very end of the clip, so it must still fire in the tick that
    // finishes it.
    disappear->events = {{1.0f, "Closed"}};
    clips->AddClip(disappear);
    int closed = 0;
    clips->OnEvent("Closed", [&] { ++closed; });

    ASSERT_TRUE(clips->Play("Popup_Appear"));
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(0));  // the first frame shows at once
    clips->Advance(0.125f);
    EXPECT_NEAR(panel->GetTransform().LocalScale().x, 0.5f, 1e-5f);
    // Far more than the 0.125 s left: the clip stops at its end and holds the last key, without
    // running on or starting over.
    clips->Advance(1.0f);
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(1));

    clips->Play("Popup_Disappear");
    EXPECT_TRUE(clips->IsPlaying("Popup_Disappear"));
    // 0.2 s is 0.8 of the clip, short of the event; the next 0.1 s passes the end and fires it
    // once.
    clips->Advance(0.2f);
    EXPECT_EQ(closed, 0);
    clips->Advance(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(0));

    clips->Play("Popup_Disappear");  // again from the start, also when just played
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(1));
    EXPECT_FALSE(clips->Play("Missing"));
    EXPECT_TRUE(app.Log().ContainsFragment("no clip \"Missing\""));
}

TEST_F(PlayersTest, ClipOnRealTimeRunsWhileTheGameIsPaused) {
    SceneObject* panel = app.ActiveScene().CreateObject("pause");
    auto* clips = panel->AddComponent<ClipPlayer>();
    clips->AddClip(ScaleClip("Popup_Appear", 0, 1, 0.25f));
    clips->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    clips->Play("Popup_Appear");
    // 20 frames of 1/60 s make about 0.33 s of real time, more than the clip's 0.25 s, while game
    // time stands still.
    app.Step(20, 1 / 60.0f);
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vec3(1));
}

TEST_F(PlayersTest, PageKeepsItsTrackTimeAcrossAPause) {
    SceneObject* story = app.ActiveScene().CreateObject("Opening");
    SceneObject* picture = app.ActiveScene().CreateObject("Picture", story);
    // Set before the page starts, so that it is the rest position to which the slide is added.
    picture->GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    auto page = std::make_shared<PageAnimation>();
    page->name = "page1";
    page->duration = 4;
    AnimationTrack slide;
    slide.path = "Picture";
    slide.property = TrackProperty::LocalPosition;
    slide.interpolation = CurveInterpolation::Linear;
    slide.keys = {{0, Vec3(0)}, {1, Vec3(8, 0, 0)}};
    page->tracks = {slide};
    auto* pages = story->AddComponent<PagePlayer>();
    pages->AddAnimation(page);

    ASSERT_TRUE(pages->SetAnimation("page1"));
    EXPECT_FLOAT_EQ(pages->Duration(), 4.0f);
    // 1 s of the page's 4 s is a quarter of the way, so x is 8 / 4 = 2.
    pages->Advance(1.0f);
    EXPECT_NEAR(picture->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(picture->GetTransform().LocalPosition().z, 1.0f);  // offset from its rest pose

    // Pause: time scale 0 and the position saved; resume restores both.
    pages->SetTimeScale(0);
    float saved = pages->TrackTime();
    pages->Advance(5.0f);
    EXPECT_FLOAT_EQ(pages->TrackTime(), saved);
    // At 3 s the picture belongs at x 6. Going there and back to the saved 1 s must leave it at 2
    // again.
    pages->SetTrackTime(3.0f);
    pages->SetTrackTime(saved);
    pages->SetTimeScale(1);
    EXPECT_NEAR(picture->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
    // 1 s plus 3 s reaches the duration of 4 exactly, which already counts as complete.
    pages->Advance(3.0f);
    EXPECT_TRUE(pages->IsComplete());
    EXPECT_NEAR(picture->GetTransform().LocalPosition().x, 8.0f, 1e-5f);
    pages->Advance(1.0f);
    EXPECT_NEAR(picture->GetTransform().LocalPosition().x, 8.0f, 1e-5f);  // played once
}
