#include "engine/ui/UiModule.h"

#include "engine/core/SceneObject.h"
#include "engine/render/UiDrawList.h"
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
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->Emit(list, f);
    for (Transform* t : o.GetTransform().Children()) {
        SceneObject* child = t->Owner();
        if (!child->ActiveInHierarchy() || child->IsDestroying()) continue;
        DrawTree(*child, uiframe::OfChild(f, *child, child->GetComponent<UiRect>()), list);
    }
}

bool TakesPointer(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (!Live(c.get())) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->RaycastTarget()) return true;
        if (dynamic_cast<PlayArea*>(c.get())) return true;
    }
    return false;
}

SceneObject* HitTree(SceneObject& o, const UiFrame& f, Vec2 p) {
    if (!f.canvasEnabled) return nullptr;
    const auto& children = o.GetTransform().Children();
    for (size_t i = children.size(); i-- > 0;) {
        SceneObject* child = children[i]->Owner();
        if (!child->ActiveInHierarchy() || child->IsDestroying()) continue;
        if (SceneObject* hit = HitTree(*child, uiframe::OfChild(f, *child, child->GetComponent<UiRect>()), p))
            return hit;
    }
    if (TakesPointer(o) && f.rect.Contains(f.toWindow.Inverse().Apply(p))) return &o;
    return nullptr;
}

Component* HandlerOf(SceneObject* o) {
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (Live(c.get()) && dynamic_cast<PointerHandler*>(c.get())) return c.get();
    return nullptr;
}

bool Usable(Component* c) {
    return c && c->IsActiveAndEnabled() && !c->IsDestroying();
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
        if (!DrawableRoot(c)) continue;
        if (SceneObject* hit = HitTree(*c->Owner(), uiframe::OfCanvas(*c), p)) return hit;
    }
    return nullptr;
}

Component* UiModule::HandlerAt(Vec2 p) {
    SceneObject* hit = Raycast(p);
    return hit ? HandlerOf(hit) : nullptr;
}

void UiModule::Draw(UiDrawList& list) {
    for (Canvas* c : Canvas::All())
        if (DrawableRoot(c)) DrawTree(*c->Owner(), uiframe::OfCanvas(*c), list);
}

void UiModule::PollInput() {
    Route(Input::Events());
    // A held press follows the pointer in and out of its element (a button lets go of its pressed look).
    Component* target = PressTarget();
    if (!Usable(target)) return;
    bool inside = HandlerAt(Input::PointerPosition()) == target;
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
    Draw(list);
}

void UiModule::SceneUnloading(Scene&) {
    _pressing = false;
    _pressTarget.Reset();
}

void UiModule::Route(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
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
