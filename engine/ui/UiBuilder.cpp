/*
 * Assembles ready-styled UI objects in layers. CreateElement makes an object with a UiRect under a
 * parent, CreateImage and CreateLabel add their graphic to such an object, and CreatePanel and
 * CreateButton style an image further. Each method returns the component a caller is likely to
 * adjust, whose Owner() leads to the object and its other components.
 */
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
    // The object joins its parent's scene, so the parent must not be null; a root comes from
    // CreateCanvas instead.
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
    // The caption's size follows the height given here: a button 100 units high gets 45-unit text,
    // and resizing it later leaves the font size alone. The zero size is only a start, as the
    // caption is stretched over the button next. Labels do not take the pointer, so the caption
    // does not catch the button's presses.
    Label* text = CreateLabel(img->Owner(), "Text", caption, size.y * 0.45f, Vec2(0), Vec2(0));
    text->Owner()->GetComponent<UiRect>()->StretchToParent();
    return b;
}

PlayArea* UiBuilder::CreatePlayArea(SceneObject* parent, const std::string& name) {
    SceneObject* o = parent->GetScene()->CreateObject(name, parent);
    // The rectangle is added before the PlayArea, whose Awake then finds it and adds no second
    // one.
    o->AddComponent<UiRect>()->StretchToParent();
    return o->AddComponent<PlayArea>();
}

}  // namespace engine
