// Pointer routing: the topmost element that takes the pointer gets it; the play area gets what is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// Window is 540 x 960, so canvas units are two per pixel; the centre is (270, 480).
class RoutingTest : public test::UiTest {
protected:
    void SetUp() override {
        world = UiBuilder::CreateCanvas(scene(), "WorldCanvas", 0);
        play = UiBuilder::CreatePlayArea(world->Owner());
        play->OnPress().AddListener([this](const PointerEvent&) { events.push_back("press"); });
        play->OnRelease().AddListener([this](const PointerEvent&) { events.push_back("release"); });
        play->OnDrag().AddListener([this](const PointerEvent& e) { drag += e.delta; });
        screens = UiBuilder::CreateCanvas(scene(), "ScreenCanvas", 10);
    }
    Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 pos) {
        Button* b = UiBuilder::CreateButton(parent, name, name, pos, Vec2(300, 200));
        b->OnClick().AddListener([this, name] { events.push_back("click " + name); });
        return b;
    }

    Canvas* world = nullptr;
    Canvas* screens = nullptr;
    PlayArea* play = nullptr;
    std::vector<std::string> events;
    Vec2 drag{0};
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(RoutingTest, PlayAreaGetsPressDragAndReleaseWhenNothingElseTakesThePointer) {
    Input::InjectPress(100, 100);
    app.Step();
    EXPECT_TRUE(play->Held());
    Input::InjectMove(130, 90);
    app.Step();
    Input::InjectRelease(130, 90);
    app.Step();
    EXPECT_EQ(events, (Events{"press", "release"}));
    EXPECT_EQ(drag, Vec2(30, -10));
}

TEST_F(RoutingTest, TheTopmostElementTakesThePointer) {
    // Overlapping buttons: the later sibling is drawn over the earlier one.
    MakeButton(screens->Owner(), "under", Vec2(0, 0));
    MakeButton(screens->Owner(), "over", Vec2(100, 0));
    Tap(290, 480);  // where both overlap
    Tap(215, 480);  // only the lower one
    EXPECT_EQ(events, (Events{"click over", "click under"}));
}

TEST_F(RoutingTest, HigherSortOrderWinsWhateverTheCreationOrder) {
    MakeButton(screens->Owner(), "screen", Vec2(0));
    Canvas* low = UiBuilder::CreateCanvas(scene(), "LowCanvas", 5);  // made later, sorted below
    MakeButton(low->Owner(), "low", Vec2(0));
    Tap(270, 480);
    screens->SetSortOrder(1);
    Tap(270, 480);
    EXPECT_EQ(events, (Events{"click screen", "click low"}));
}

TEST_F(RoutingTest, HiddenDisabledAndParkedElementsLetThePointerThrough) {
    struct Case {
        const char* name;
        void (*hide)(Button*, Canvas*);
    } cases[] = {
        {"inactive object", [](Button* b, Canvas*) { b->Owner()->SetActive(false); }},
        {"disabled canvas", [](Button*, Canvas* c) { c->SetEnabled(false); }},
        {"disabled image", [](Button* b, Canvas*) { b->Owner()->GetComponent<Image>()->SetEnabled(false); }},
        {"no raycast target",
         [](Button* b, Canvas*) { b->Owner()->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"parked off screen",
         [](Button* b, Canvas*) { b->GetTransform().SetLocalPosition(Vec3(0, 5000, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Button* b = MakeButton(screens->Owner(), "b", Vec2(0));
        c.hide(b, screens);
        Tap(270, 480);
        EXPECT_EQ(events, (Events{"press", "release"}));
        Destroy(b->Owner());
        screens->SetEnabled(true);
        app.Step();
    }
}

// A press held still is not tested again while nothing changes, so every kind of change under a still
// pointer must still let go of the pressed button, and undoing it must take the button back.
TEST_F(RoutingTest, AHeldPressFollowsEveryChangeUnderAStillPointer) {
    struct Parts {
        SceneObject* group;  // a plain object holding the button
        Button* button;
        Image* cover;        // a panel under the button (an earlier sibling of the group)
        SceneObject* popup;  // a hidden panel over everything on the same canvas
        Image* ghost;        // a panel over everything, away to the side, taking no pointer
        Canvas* low;         // a canvas below, with a panel over the middle
    };
    struct Case {
        const char* name;
        void (*change)(const Parts&);
        void (*undo)(const Parts&);
    } cases[] = {
        {"moved away", [](const Parts& p) { p.button->GetTransform().SetLocalPosition(Vec3(500, 0, 0)); },
         [](const Parts& p) { p.button->GetTransform().SetLocalPosition(Vec3(0)); }},
        {"parent moved", [](const Parts& p) { p.group->GetTransform().SetLocalPosition(Vec3(0, 600, 0)); },
         [](const Parts& p) { p.group->GetTransform().SetLocalPosition(Vec3(0)); }},
        {"parent scaled", [](const Parts& p) { p.group->GetTransform().SetLocalScale(Vec3(0.01f)); },
         [](const Parts& p) { p.group->GetTransform().SetLocalScale(Vec3(1)); }},
        {"shrunk", [](const Parts& p) { p.button->Owner()->GetComponent<UiRect>()->SetSizeDelta(Vec2(2)); },
         [](const Parts& p) { p.button->Owner()->GetComponent<UiRect>()->SetSizeDelta(Vec2(300, 200)); }},
        {"pivot moved",
         [](const Parts& p) { p.button->Owner()->GetComponent<UiRect>()->SetPivot(Vec2(-3, 0)); },
         [](const Parts& p) { p.button->Owner()->GetComponent<UiRect>()->SetPivot(Vec2(0.5f)); }},
        {"image stops taking the pointer",
         [](const Parts& p) { p.button->Owner()->GetComponent<Image>()->SetRaycastTarget(false); },
         [](const Parts& p) { p.button->Owner()->GetComponent<Image>()->SetRaycastTarget(true); }},
        {"image switched off",
         [](const Parts& p) { p.button->Owner()->GetComponent<Image>()->SetEnabled(false); },
         [](const Parts& p) { p.button->Owner()->GetComponent<Image>()->SetEnabled(true); }},
        {"cover brought to the front", [](const Parts& p) { p.cover->GetTransform().SetAsLastSibling(); },
         [](const Parts& p) { p.cover->GetTransform().SetAsFirstSibling(); }},
        {"cover moved into the group",
         [](const Parts& p) { p.cover->GetTransform().SetParent(&p.group->GetTransform(), false); },
         [](const Parts& p) {
             p.cover->GetTransform().SetParent(&p.group->Parent()->GetTransform(), false);
             p.cover->GetTransform().SetAsFirstSibling();
         }},
        {"panel moved over it while taking no pointer, then taking it",
         [](const Parts& p) {
             p.ghost->GetTransform().SetLocalPosition(Vec3(0));
             p.ghost->SetRaycastTarget(true);
         },
         [](const Parts& p) { p.ghost->SetRaycastTarget(false); }},
        {"popup shown", [](const Parts& p) { p.popup->SetActive(true); },
         [](const Parts& p) { p.popup->SetActive(false); }},
        {"canvas below raised", [](const Parts& p) { p.low->SetSortOrder(20); },
         [](const Parts& p) { p.low->SetSortOrder(1); }},
        {"window shrunk", [](const Parts&) { Screen::SetSize(54, 96); },
         [](const Parts&) { Screen::SetSize(540, 960); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts p;
        p.group = scene().CreateObject("Group", screens->Owner());
        p.button = MakeButton(p.group, "b", Vec2(0));
        p.cover = UiBuilder::CreatePanel(screens->Owner(), "Cover", Vec2(0), Vec2(400, 400));
        p.cover->GetTransform().SetAsFirstSibling();
        p.popup = UiBuilder::CreatePanel(screens->Owner(), "Popup", Vec2(0), Vec2(400, 400))->Owner();
        p.popup->SetActive(false);
        p.ghost = UiBuilder::CreatePanel(screens->Owner(), "Ghost", Vec2(-900, 0), Vec2(400, 400));
        p.ghost->SetRaycastTarget(false);
        p.low = UiBuilder::CreateCanvas(scene(), "LowCanvas", 1);
        UiBuilder::CreatePanel(p.low->Owner(), "Panel", Vec2(0), Vec2(400, 400));
        // Off the centre, so that a button shrunk or scaled about it no longer lies under the pointer.
        Input::InjectPress(310, 480);
        app.Step();
        app.Step();  // held still
        ASSERT_TRUE(p.button->IsPressed());
        c.change(p);
        app.Step();
        EXPECT_FALSE(p.button->IsPressed());
        app.Step();
        c.undo(p);
        app.Step();
        EXPECT_TRUE(p.button->IsPressed());
        Input::InjectRelease(310, 480);
        app.Step();
        EXPECT_EQ(events, (Events{"click b"}));
        events.clear();
        for (SceneObject* o : {p.group, p.cover->Owner(), p.popup, p.ghost->Owner(), p.low->Owner()})
            Destroy(o);
        app.Step();
    }
}

TEST_F(RoutingTest, ATargetWithoutHandlerSwallowsThePointer) {
    // A panel's background blocks the play area behind it but has nothing to do with the press.
    UiBuilder::CreatePanel(screens->Owner(), "Panel", Vec2(0), Vec2(800, 800));
    Tap(270, 480);
    EXPECT_TRUE(events.empty());
    Tap(20, 20);  // outside the panel
    EXPECT_EQ(events, (Events{"press", "release"}));
}

TEST_F(RoutingTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    MakeButton(screens->Owner(), "a", Vec2(-300, 0));
    MakeButton(screens->Owner(), "b", Vec2(300, 0));
    Input::InjectPress(120, 480);  // on a
    app.Step();
    Input::InjectMove(420, 480);
    app.Step();
    Input::InjectRelease(420, 480);  // on b
    app.Step();
    EXPECT_TRUE(events.empty());
    // A press on a button never reaches the play area, even when released over it.
    Input::InjectPress(120, 480);
    app.Step();
    Input::InjectRelease(20, 20);
    app.Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(RoutingTest, CaptionsPassThePressToTheirButtonAndNonInteractableButtonsBlock) {
    Button* b = MakeButton(screens->Owner(), "b", Vec2(0));
    b->Owner()->Find("Text")->GetComponent<Label>()->SetRaycastTarget(true);
    Tap(270, 480);
    b->SetInteractable(false);
    Tap(270, 480);
    b->Click();
    EXPECT_EQ(events, (Events{"click b"}));
}

TEST_F(RoutingTest, PressedButtonTintsAndPressesInWhilePointerIsOverIt) {
    Button* b = MakeButton(screens->Owner(), "b", Vec2(0));
    Image* img = b->Owner()->GetComponent<Image>();
    UiRect* rect = b->Owner()->GetComponent<UiRect>();
    app.Step();
    EXPECT_EQ(img->Tint(), UiStyle::ButtonBlue());
    Input::InjectPress(270, 480);
    app.Step();
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(img->Tint(), UiStyle::ButtonBluePressed());
    EXPECT_LT(rect->WindowRect().Size().x, 150.0f);
    Input::InjectMove(20, 20);
    app.Step();
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(img->Tint(), UiStyle::ButtonBlue());
    EXPECT_FLOAT_EQ(rect->WindowRect().Size().x, 150.0f);
    Input::InjectRelease(20, 20);
    app.Step();
    b->SetInteractable(false);
    EXPECT_EQ(img->Tint(), UiStyle::ButtonGrey());
}

TEST_F(RoutingTest, ListenersBoundToAnOwnerStopWithIt) {
    Button* b = MakeButton(screens->Owner(), "b", Vec2(0));
    SceneObject* listener = scene().CreateObject("listener");
    int calls = 0;
    b->OnClick().AddListener(listener, [&] { ++calls; });
    b->Click();
    Destroy(listener);
    app.Step();
    b->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b->OnClick().ListenerCount(), 1u);  // the test's own listener
}

// Listeners that change the list while it is being called: removals take effect at once (a removed
// listener whose turn has not come is skipped), additions from the next call on, nested calls included.
TEST(UiEventTest, ListenersChangedDuringACallTakeEffectSafely) {
    UiEvent<int> event;
    std::vector<std::string> calls;
    uint64_t second = 0, third = 0;
    bool changed = false;
    event.AddListener([&](int n) {
        calls.push_back("first " + std::to_string(n));
        if (changed) return;
        changed = true;
        event.RemoveListener(second);
        // Enough new listeners that a list which moved its entries would move the one running now.
        for (int i = 0; i < 20; ++i) event.AddListener([&](int) { calls.push_back("added"); });
        event.RemoveListener(third);
        event.Invoke(n + 1);
    });
    second = event.AddListener([&](int) { calls.push_back("second"); });
    third = event.AddListener([&](int) { calls.push_back("third"); });
    event.AddListener([&](int n) { calls.push_back("last " + std::to_string(n)); });
    event.Invoke(1);
    // The nested call reaches the listeners left, not those added meanwhile.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "last 2", "last 1"}));
    EXPECT_EQ(event.ListenerCount(), 22u);
    calls.clear();
    event.Invoke(3);
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls.front(), "first 3");
    EXPECT_EQ(calls[1], "last 3");
    EXPECT_EQ(calls.back(), "added");
    // Everything removed from within a call: the rest of that call reaches nobody.
    UiEvent<> clear;
    int after = 0;
    clear.AddListener([&] { clear.RemoveAllListeners(); });
    clear.AddListener([&] { ++after; });
    clear.Invoke();
    clear.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(clear.ListenerCount(), 0u);
}

TEST_F(RoutingTest, AClickThatDestroysItsScreenIsSafe) {
    Button* b = MakeButton(screens->Owner(), "b", Vec2(0));
    b->OnClick().AddListener([this] { Destroy(screens->Owner()); });
    Tap(270, 480);
    EXPECT_EQ(events, (Events{"click b"}));
    Tap(270, 480);
    EXPECT_EQ(events, (Events{"click b", "press", "release"}));
}
