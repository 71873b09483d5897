#include "engine/ui/UiModule.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

UiModule* gModule = nullptr;

bool Live(const Component* c) {
    return c && c->Enabled() && !c->IsDestroying();
}

bool DrawableRoot(Canvas* c) {
    return Live(c) && c->Owner()->ActiveInHierarchy() && !c->Owner()->IsDestroying() && c->IsRoot();
}

void DrawTree(SceneObject& o, const UiFrame& f, UiDrawList& list) {
    if (!f.canvasEnabled) return;
    for (const auto& c : o.Components())
        if (Live(c.get()))
            if (auto* g = ComponentCast<Graphic>(c.get())) g->Emit(list, f);
    for (Transform* t : o.GetTransform().Children()) {
        SceneObject* child = t->Owner();
        if (!child->ActiveInHierarchy() || child->IsDestroying()) continue;
        DrawTree(*child, uiframe::OfChild(f, *child), list);
    }
}

// What a hit test asks of a component's class, learnt once per class: whether it is a play area and where
// its graphic part lies (-1: none). Every element of every screen is asked each test, and the cast
// look-up's shared table could make a screen's classes push each other out.
struct PointerClass {
    bool playArea = false;
    std::ptrdiff_t graphic = -1;
};

const PointerClass& PointerClassOf(Component* c) {
    return PerClass<PointerClass, PointerClass>(c, [](Component* k) {
        // The engine's components use no virtual inheritance: a class's graphic sits at one offset.
        auto* g = dynamic_cast<Graphic*>(k);
        return PointerClass{dynamic_cast<PlayArea*>(k) != nullptr,
                            g ? reinterpret_cast<char*>(g) - reinterpret_cast<char*>(k) : -1};
    });
}

bool TakesPointer(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (!Live(c.get())) continue;
        const PointerClass& k = PointerClassOf(c.get());
        if (k.graphic >= 0 &&
            reinterpret_cast<Graphic*>(reinterpret_cast<char*>(c.get()) + k.graphic)->RaycastTarget())
            return true;
        if (k.playArea) return true;
    }
    return false;
}

// The topmost object below o that takes the pointer at p. takers says whether anything looked at takes
// the pointer at all: only the transforms on the way to such an object can change the answer, so only
// they are watched (a flying coin that takes no pointer moves the layout epoch for nobody).
SceneObject* HitTree(SceneObject& o, const UiFrame& f, Vec2 p, bool& takers) {
    if (!f.canvasEnabled) return nullptr;
    const auto& children = o.GetTransform().Children();
    for (size_t i = children.size(); i-- > 0;) {
        SceneObject* child = children[i]->Owner();
        if (!child->ActiveInHierarchy() || child->IsDestroying()) continue;
        bool below = false;
        SceneObject* hit = HitTree(*child, uiframe::OfChild(f, *child), p, below);
        if (below) {
            children[i]->WatchLayout();
            takers = true;
        }
        if (hit) return hit;
    }
    if (!TakesPointer(o)) return nullptr;
    takers = true;
    return f.rect.Contains(f.toWindow.Inverse().Apply(p)) ? &o : nullptr;
}

Component* HandlerOf(SceneObject* o) {
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (Live(c.get()) && ComponentCast<PointerHandler>(c.get())) return c.get();
    return nullptr;
}

bool Usable(Component* c) {
    return c && c->IsActiveAndEnabled() && !c->IsDestroying();
}

void CollectButtons(SceneObject& o, const UiFrame& f, std::vector<std::pair<Button*, Vec2>>& out) {
    if (!f.canvasEnabled) return;
    if (auto* b = o.GetComponent<Button>(); b && Live(b) && b->Interactable())
        out.emplace_back(b, f.toWindow.Apply(f.rect.Center()));
    for (Transform* t : o.GetTransform().Children()) {
        SceneObject* child = t->Owner();
        if (!child->ActiveInHierarchy() || child->IsDestroying()) continue;
        CollectButtons(*child, uiframe::OfChild(f, *child), out);
    }
}

bool IsFocusKey(Key k) {
    return k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right;
}

Vec2 DirectionOf(Key k) {
    switch (k) {
        case Key::Up:
            return {0, 1};
        case Key::Down:
            return {0, -1};
        case Key::Left:
            return {-1, 0};
        default:
            return {1, 0};
    }
}

}  // namespace

UiModule::UiModule() {
    gModule = this;
}
UiModule::~UiModule() {
    if (gModule == this) gModule = nullptr;
}
UiModule* UiModule::Instance() {
    return gModule;
}

SceneObject* UiModule::Raycast(Vec2 p) {
    const auto& all = Canvas::All();
    // Drawn last is hit first.
    for (size_t i = all.size(); i-- > 0;) {
        Canvas* c = all[i];
        // Every canvas, drawn now or not: switching on anything on or below one moves the layout epoch.
        c->Owner()->GetTransform().WatchLayout();
        if (!DrawableRoot(c)) continue;
        bool takers = false;
        if (SceneObject* hit = HitTree(*c->Owner(), uiframe::OfCanvas(*c), p, takers)) return hit;
    }
    return nullptr;
}

Component* UiModule::HandlerAt(Vec2 p) {
    SceneObject* hit = Raycast(p);
    return hit ? HandlerOf(hit) : nullptr;
}

void UiModule::Draw(UiDrawList& list) {
    for (Canvas* c : Canvas::All())
        if (DrawableRoot(c)) {
            list.BeginCanvas(c->SortOrder());
            DrawTree(*c->Owner(), uiframe::OfCanvas(*c), list);
        }
}

std::vector<std::pair<Button*, Vec2>> UiModule::ReachableButtons() {
    std::vector<std::pair<Button*, Vec2>> all;
    const auto& canvases = Canvas::All();
    for (size_t i = canvases.size(); i-- > 0;) {
        Canvas* c = canvases[i];
        if (DrawableRoot(c)) CollectButtons(*c->Owner(), uiframe::OfCanvas(*c), all);
    }
    // Only what a tap at its centre would press: buttons under a popup or off screen are skipped.
    std::vector<std::pair<Button*, Vec2>> reachable;
    for (const auto& [b, centre] : all)
        if (HandlerAt(centre) == b) reachable.emplace_back(b, centre);
    return reachable;
}

Button* UiModule::FocusedButton() const {
    Button* b = _focus.Get();
    return Usable(b) && b->Interactable() ? b : nullptr;
}

bool UiModule::SetFocus(Button* button) {
    if (button) {
        bool reachable = false;
        for (const auto& [b, centre] : ReachableButtons()) reachable = reachable || b == button;
        if (!reachable) return false;
    }
    if (Button* old = _focus.Get(); old && old != button) old->SetFocused(false);
    _focus = button;
    _focusHeldByEnter = _focusHeldByButton = false;
    if (button) button->SetFocused(true);
    return true;
}

void UiModule::DropFocus() {
    if (Button* b = _focus.Get()) {
        if (_focusHeldByEnter || _focusHeldByButton) b->OnPointerUp(PointerEvent{});
        b->SetFocused(false);
    }
    _focus.Reset();
    _focusHeldByEnter = _focusHeldByButton = false;
}

bool UiModule::MoveFocus(Vec2 dir) {
    const auto buttons = ReachableButtons();
    if (buttons.empty()) {
        DropFocus();
        return false;
    }
    Button* current = FocusedButton();
    const std::pair<Button*, Vec2>* from = nullptr;
    for (const auto& entry : buttons)
        if (entry.first == current) from = &entry;
    const std::pair<Button*, Vec2>* best = nullptr;
    if (!from) {
        // Nothing focused yet: the top-left button, the one a reader meets first.
        for (const auto& entry : buttons)
            if (!best || entry.second.y > best->second.y + 0.5f ||
                (std::abs(entry.second.y - best->second.y) <= 0.5f && entry.second.x < best->second.x))
                best = &entry;
    } else {
        // The nearest button ahead, sideways distance counting double so the focus keeps to its row.
        float bestScore = 0;
        for (const auto& entry : buttons) {
            if (&entry == from) continue;
            const Vec2 d = entry.second - from->second;
            const float along = d.x * dir.x + d.y * dir.y;
            if (along < 1.0f) continue;
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            const float score = along + 2 * across;
            if (!best || score < bestScore) {
                best = &entry;
                bestScore = score;
            }
        }
        if (!best) return false;
    }
    return SetFocus(best->first);
}

bool UiModule::FocusEvent(const InputEvent& e) {
    Button* focused = FocusedButton();
    if (!focused && _focus) DropFocus();
    auto hold = [&](bool& by) {
        if (!focused) return false;
        if (!_focusHeldByEnter && !_focusHeldByButton) focused->OnPointerDown(PointerEvent{});
        by = true;
        return true;
    };
    auto letGo = [&](bool& by) {
        if (!by) return false;
        by = false;
        if (_focusHeldByEnter || _focusHeldByButton) return true;  // still held by the other
        if (!focused) return true;
        Ref<Button> keep(focused);
        focused->OnPointerUp(PointerEvent{});
        if (keep && FocusedButton() == keep.Get()) keep->Click();
        return true;
    };
    switch (e.type) {
        case InputEventType::KeyDown:
            if (IsFocusKey(e.key)) {
                MoveFocus(DirectionOf(e.key));
                return true;
            }
            if (e.key == Key::Enter) return hold(_focusHeldByEnter);
            return false;
        case InputEventType::KeyUp:
            if (e.key == Key::Enter) return letGo(_focusHeldByEnter);
            return false;
        case InputEventType::Press:
            if (e.source == PointerSource::Key || e.source == PointerSource::Pad)
                return hold(_focusHeldByButton);
            if (_focus) DropFocus();  // the pointer is back in charge
            return false;
        case InputEventType::Release:
            return letGo(_focusHeldByButton);
        default:
            return false;
    }
}

void UiModule::PollInput() {
    Route(Input::Events());
    // A held press follows the pointer in and out of its element (a button lets go of its pressed look).
    Component* target = PressTarget();
    if (!Usable(target)) return;
    // Tested again only when the pointer moved or the layout may have changed: a press held still over
    // a still interface costs nothing.
    const Vec2 pointer = Input::PointerPosition();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (!_heldTested || pointer != _heldPointer || screen != _heldScreen ||
        Transform::LayoutEpoch() != _heldEpoch || target != _heldTarget.Get()) {
        _heldInside = HandlerAt(pointer) == target;
        // Read after the test: the layout it settled is the one it saw.
        _heldEpoch = Transform::LayoutEpoch();
        _heldPointer = pointer;
        _heldScreen = screen;
        _heldTarget = target;
        _heldTested = true;
    }
    const bool inside = _heldInside;
    if (inside == _inside) return;
    _inside = inside;
    auto* h = dynamic_cast<PointerHandler*>(target);
    if (inside) {
        h->OnPointerEnter();
    } else {
        h->OnPointerExit();
    }
}

void UiModule::Render() {
    UiDrawList& list = UiDrawList::Current();
    list.Clear();
    if (_drawing) Draw(list);
}

void UiModule::SceneUnloading(Scene&) {
    _pressing = false;
    _pressTarget.Reset();
    _focus.Reset();
    _focusHeldByEnter = _focusHeldByButton = false;
    _heldTested = false;
    _heldTarget.Reset();
}

void UiModule::Route(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        if (FocusEvent(e)) continue;
        switch (e.type) {
            case InputEventType::Press:
                Press(e);
                break;
            case InputEventType::Move:
                Drag(e);
                break;
            case InputEventType::Release:
                Release(e);
                break;
            default:
                break;
        }
    }
}

PointerEvent UiModule::MakeEvent(const InputEvent& e) const {
    PointerEvent p;
    p.position = e.position;
    p.pressPosition = _pressPosition;
    p.delta = e.delta;
    p.source = e.source;
    return p;
}

void UiModule::Press(const InputEvent& e) {
    _pressPosition = e.position;
    _heldTested = false;
    Component* target = HandlerAt(e.position);
    _pressTarget = target;
    _pressing = true;
    _inside = true;
    if (target) dynamic_cast<PointerHandler*>(target)->OnPointerDown(MakeEvent(e));
}

void UiModule::Drag(const InputEvent& e) {
    Component* target = PressTarget();
    if (!Usable(target) || (e.delta.x == 0 && e.delta.y == 0)) return;
    dynamic_cast<PointerHandler*>(target)->OnDrag(MakeEvent(e));
}

void UiModule::Release(const InputEvent& e) {
    Component* target = PressTarget();
    _pressing = false;
    _pressTarget.Reset();
    if (!Usable(target)) return;
    auto* h = dynamic_cast<PointerHandler*>(target);
    PointerEvent p = MakeEvent(e);
    Ref<Component> keep(target);
    h->OnPointerUp(p);
    // The release listener may have destroyed or hidden the element.
    if (keep && Usable(keep.Get()) && HandlerAt(e.position) == keep.Get()) h->OnPointerClick(p);
}

}  // namespace engine
