#include "engine/ui/UiBuilder.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiRect.h"

namespace engine {

Canvas* UiBuilder::CreateCanvas(Scene& scene, const std::string& name, int sortOrder) {
    SceneObject* o = scene.CreateObject(name);
    Canvas* c = o->AddComponent<Canvas>();
    c->SetSortOrder(sortOrder);
    return c;
}

UiRect* UiBuilder::CreateElement(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject* o = parent->GetScene()->CreateObject(name, parent);
    UiRect* r = o->AddComponent<UiRect>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
}

Image* UiBuilder::CreateImage(SceneObject* parent, const std::string& name, const Vec4& color, Vec2 pos,
                              Vec2 size) {
    UiRect* r = CreateElement(parent, name, pos, size);
    Image* img = r->Owner()->AddComponent<Image>();
    img->SetColor(color);
    return img;
}

Image* UiBuilder::CreatePanel(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Image* img = CreateImage(parent, name, UiStyle::PanelCream(), pos, size);
    img->SetCornerRadius(UiStyle::kPanelRadius);
    img->SetShadow(UiStyle::PanelShadow(), Vec2(0, -14), 28);
    return img;
}

Label* UiBuilder::CreateLabel(SceneObject* parent, const std::string& name, const std::string& text,
                              float fontSize, Vec2 pos, Vec2 size, const std::string& font) {
    UiRect* r = CreateElement(parent, name, pos, size);
    Label* l = r->Owner()->AddComponent<Label>();
    l->SetFont(font);
    l->SetFontSize(fontSize);
    l->SetText(text);
    l->SetColor(UiStyle::TextWhite());
    l->SetOutline(UiStyle::TextOutline(), UiStyle::kOutlineWidth);
    return l;
}

Button* UiBuilder::CreateButton(SceneObject* parent, const std::string& name, const std::string& caption,
                                Vec2 pos, Vec2 size) {
    // The image is white; the button's state tints are the actual colours.
    Image* img = CreateImage(parent, name, Vec4(1), pos, size);
    img->SetCornerRadius(UiStyle::kButtonRadius);
    Button* b = img->Owner()->AddComponent<Button>();
    b->SetColors(UiStyle::ButtonBlue(), UiStyle::ButtonBluePressed(), UiStyle::ButtonGrey());
    Label* text = CreateLabel(img->Owner(), "Text", caption, size.y * 0.45f, Vec2(0), Vec2(0));
    text->Owner()->GetComponent<UiRect>()->StretchToParent();
    return b;
}

PlayArea* UiBuilder::CreatePlayArea(SceneObject* parent, const std::string& name) {
    SceneObject* o = parent->GetScene()->CreateObject(name, parent);
    o->AddComponent<UiRect>()->StretchToParent();
    return o->AddComponent<PlayArea>();
}

void UiBuilder::BuildSampleScreen(SceneObject* parent, int elements) {
    if (elements <= 0) return;
    Image* panel = CreatePanel(parent, "SamplePanel", Vec2(0), Vec2(900, 1500));
    SceneObject* p = panel->Owner();
    const Vec4 icons[3] = {Vec4(1, 0.8f, 0.2f, 1), Vec4(0.95f, 0.35f, 0.4f, 1), Vec4(0.5f, 0.8f, 0.4f, 1)};
    // A button draws two elements (its box and its caption).
    int made = 1;
    for (int slot = 0; made < elements; ++slot) {
        Vec2 pos(-270 + (slot % 3) * 270.0f, 620 - (slot / 3) * 180.0f);
        std::string name = "Sample" + std::to_string(slot);
        int kind = slot % 3;
        if (kind == 0 && elements - made >= 2) {
            CreateButton(p, name, "Play " + std::to_string(slot), pos, Vec2(240, 130));
            made += 2;
        } else if (kind != 2) {
            CreateLabel(p, name, "Score " + std::to_string(slot * 100), 48, pos, Vec2(240, 130));
            ++made;
        } else {
            Image* icon = CreateImage(p, name, icons[(slot / 3) % 3], pos, Vec2(120, 120));
            icon->SetCornerRadius(60);
            if (slot % 2) {
                icon->SetFillMethod(FillMethod::Radial360);
                icon->SetFillAmount(0.7f);
            }
            ++made;
        }
    }
}

}  // namespace engine
