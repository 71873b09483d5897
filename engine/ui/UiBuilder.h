#pragma once
// Shorthands that build UI elements in the game's look: rounded cream panels with a soft shadow, blue
// buttons that turn grey when not interactable and press in, white bold text with a dark outline.

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class SceneObject;
class Canvas;
class UiRect;
class Image;
class Label;
class Button;
class PlayArea;

// The interface palette.
struct UiStyle {
    static Vec4 PanelCream() { return Vec4(1.0f, 0.953f, 0.839f, 1); }
    static Vec4 PanelShadow() { return Vec4(0.12f, 0.08f, 0.05f, 0.35f); }
    static Vec4 ButtonBlue() { return Vec4(0.247f, 0.557f, 0.988f, 1); }
    static Vec4 ButtonBluePressed() { return Vec4(0.18f, 0.43f, 0.80f, 1); }
    static Vec4 ButtonGrey() { return Vec4(0.647f, 0.678f, 0.722f, 1); }
    static Vec4 TextWhite() { return Vec4(1); }
    static Vec4 TextOutline() { return Vec4(0.165f, 0.165f, 0.235f, 1); }
    static constexpr float kPanelRadius = 48;
    static constexpr float kButtonRadius = 36;
    static constexpr float kOutlineWidth = 4;
    static constexpr const char* kLatinFont = "Font/Roboto-Black";
};

class UiBuilder {
public:
    // A root object with a canvas (reference 1080 x 1920).
    static Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortOrder = 0);
    // An empty element at an anchored position (anchors and pivot centred) with a size.
    static UiRect* CreateElement(SceneObject* parent, const std::string& name, Vec2 anchoredPosition,
                                 Vec2 size);
    // A plain box.
    static Image* CreateImage(SceneObject* parent, const std::string& name, const Vec4& color,
                              Vec2 anchoredPosition, Vec2 size);
    // A rounded cream panel with a soft shadow.
    static Image* CreatePanel(SceneObject* parent, const std::string& name, Vec2 anchoredPosition, Vec2 size);
    // White bold text with a dark outline, filling its element.
    static Label* CreateLabel(SceneObject* parent, const std::string& name, const std::string& text,
                              float fontSize, Vec2 anchoredPosition, Vec2 size,
                              const std::string& font = UiStyle::kLatinFont);
    // A blue rounded button with its caption in a child label named "Text".
    static Button* CreateButton(SceneObject* parent, const std::string& name, const std::string& caption,
                                Vec2 anchoredPosition, Vec2 size);
    // A play area covering the parent (put it first on the lowest canvas).
    static PlayArea* CreatePlayArea(SceneObject* parent, const std::string& name = "PlayArea");
};

}  // namespace engine
