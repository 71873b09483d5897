// Keyboard and pad focus: arrows and the d-pad move a visible highlight between the buttons a tap could
// reach; Enter, Space and the pad's south button press the focused one; the pointer takes over again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// Window 540 x 960, two canvas units a pixel. A grid of buttons:  A B
//                                                                 C D   and a play area under it all.
class FocusTest : public test::UiTest {
protected:
    void SetUp() override {
        Canvas* world = UiBuilder::CreateCanvas(scene(), "WorldCanvas", 0);
        play = UiBuilder::CreatePlayArea(world->Owner());
        play->OnPress().AddListener([this](const PointerEvent&) { events.push_back("play press"); });
        screens = UiBuilder::CreateCanvas(scene(), "ScreenCanvas", 10);
        a = Make("A", Vec2(-250, 300));
        b = Make("B", Vec2(250, 300));
        c = Make("C", Vec2(-250, -300));
        d = Make("D", Vec2(250, -300));
    }
    Button* Make(const std::string& name, Vec2 pos, SceneObject* parent = nullptr) {
        Button* btn =
            UiBuilder::CreateButton(parent ? parent : screens->Owner(), name, name, pos, Vec2(300, 200));
        btn->OnClick().AddListener([this, name] { events.push_back("click " + name); });
        return btn;
    }
    void Key(engine::Key k) {
        Input::InjectKey(k, true);
        app.Step();
        Input::InjectKey(k, false);
        app.Step();
    }
    void Pad(PadButton p) {
        Input::InjectPadButton(0, p, true);
        app.Step();
        Input::InjectPadButton(0, p, false);
        app.Step();
    }
    std::string Focused() const {
        Button* f = ui.FocusedButton();
        return f ? f->Owner()->Name() : "";
    }

    Canvas* screens = nullptr;
    PlayArea* play = nullptr;
    Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(FocusTest, ArrowsMoveTheFocusAlongRowsAndColumns) {
    // Each step: the key pressed and the button focused after it.
    const struct {
        engine::Key key;
        const char* focused;
    } steps[] = {{Key::Down, "A"},  // the first arrow focuses the top-left button whatever its direction
                 {Key::Right, "B"}, {Key::Right, "B"},  // nothing further right: the focus stays
                 {Key::Down, "D"},  {Key::Left, "C"},  {Key::Up, "A"}, {Key::Left, "A"}};
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.focused) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(a->Focused());
    EXPECT_FALSE(c->Focused());
    EXPECT_TRUE(events.empty());
}

TEST_F(FocusTest, TheHighlightShowsOnTheFocusedButtonOnly) {
    const Vec4 normal = a->TargetGraphic()->Tint();
    const float scale = a->Owner()->GetComponent<UiRect>()->VisualScale();
    Key(Key::Right);
    EXPECT_NE(a->TargetGraphic()->Tint(), normal);
    EXPECT_GT(a->Owner()->GetComponent<UiRect>()->VisualScale(), scale);
    EXPECT_EQ(b->TargetGraphic()->Tint(), normal);
    Key(Key::Right);
    EXPECT_EQ(a->TargetGraphic()->Tint(), normal);
    EXPECT_EQ(a->Owner()->GetComponent<UiRect>()->VisualScale(), scale);
    EXPECT_NE(b->TargetGraphic()->Tint(), normal);
}

TEST_F(FocusTest, EnterSpaceAndThePadPressTheFocusedButtonNotThePlayArea) {
    Key(Key::Right);  // A
    Key(Key::Enter);
    Key(Key::Right);  // B
    Key(Key::Space);
    Pad(PadButton::Down);  // D
    Pad(PadButton::South);
    Pad(PadButton::RightTrigger);
    EXPECT_EQ(events, (Events{"click A", "click B", "click D", "click D"}));

    // Held, the focused button shows its press and clicks only on the release.
    Input::InjectKey(Key::Enter, true);
    app.Step();
    EXPECT_TRUE(d->IsPressed());
    EXPECT_EQ(events.size(), 4u);
    Input::InjectKey(Key::Enter, false);
    app.Step();
    EXPECT_FALSE(d->IsPressed());
    EXPECT_EQ(events.back(), "click D");
}

TEST_F(FocusTest, WithoutFocusSpaceAndThePadStayTheOneButton) {
    Key(Key::Space);
    Pad(PadButton::South);
    Key(Key::Enter);  // Enter alone presses nothing
    EXPECT_EQ(events, (Events{"play press", "play press"}));
}

TEST_F(FocusTest, APointerPressDropsTheFocus) {
    Key(Key::Down);
    ASSERT_EQ(Focused(), "A");
    Tap(100, 100);  // on the play area, below the grid
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(a->Focused());
    Key(Key::Space);  // the one button again
    EXPECT_EQ(events, (Events{"play press", "play press"}));
}

TEST_F(FocusTest, ButtonsThatCannotBeReachedAreSkipped) {
    c->SetInteractable(false);
    b->Owner()->SetActive(false);
    // A popup over the top-left button.
    Canvas* popup = UiBuilder::CreateCanvas(scene(), "Popup", 20);
    UiBuilder::CreateImage(popup->Owner(), "Cover", Vec4(0, 0, 0, 1), Vec2(-250, 300), Vec2(400, 300));
    Key(Key::Left);
    EXPECT_EQ(Focused(), "D");  // A is covered, B hidden, C not interactable
    EXPECT_FALSE(ui.SetFocus(a));
    Key(Key::Up);
    EXPECT_EQ(Focused(), "D");

    // The focused button going away takes the focus with it; the next arrow finds another.
    popup->Owner()->SetActive(false);
    d->Owner()->SetActive(false);
    Key(Key::Space);
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(events, (Events{"play press"}));
    Key(Key::Right);
    EXPECT_EQ(Focused(), "A");
}

}  // namespace
