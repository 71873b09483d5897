#pragma once
// The pieces every menu screen of the game is built from: the ink and shade colours, labels that shrink
// to fit their box, headings from the language tables, the pop-in and shrink-out clips and the screen
// frame (its own canvas, a full-screen shade and the cream window).

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/core/Math.h"

namespace engine {
class Label;
class Scene;
class SceneObject;
class UiRect;
}  // namespace engine

namespace brisvane::content {

// Dark brown text on the cream panels.
inline const engine::Vec4 kInk(0.29f, 0.22f, 0.16f, 1);
// The dimmed game behind a screen.
inline const engine::Vec4 kShade(0.06f, 0.05f, 0.10f, 0.55f);
// Text never shrinks below this share of its design size.
inline constexpr float kMinShare = 0.55f;

// Pins the rectangle to one point of its parent (anchor as shares of the parent's size), its pivot at the
// given offset from that point.
void Pin(engine::UiRect* rect, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position);
// An empty element of that size pinned as Pin does.
engine::UiRect* Element(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size);
// An element that covers its parent and follows the screen's safe area (no notch or rounded corner).
engine::SceneObject* SafeArea(engine::SceneObject* parent);

// Lets the label wrap or not and shrink to fit its box.
void Fit(engine::Label* label, bool wrap);
// A heading in white with the dark outline, on one line, from the table key.
engine::Label* Heading(engine::SceneObject* parent, const std::string& name, const std::string& key,
                       float size, engine::Vec2 pos, engine::Vec2 box);
// A clip that scales the object at path (relative to the clip player) through keys.
std::shared_ptr<engine::AnimationClip> ScaleClip(const char* name, const std::string& path, float length,
                                                 bool loop, std::vector<engine::TrackKey> keys);
// Pops the child "Window" in with a slight overshoot and shrinks it out, on real time so that it also
// plays while the game is paused.
void AddPanelClips(engine::SceneObject* root);

// A screen: its own canvas, a full-screen root (the panel, parked off screen until opened) with a shade
// that keeps touches from the game below, and the cream window.
struct Screen {
    engine::SceneObject* root;
    engine::SceneObject* window;
};
Screen MakeScreen(engine::Scene& scene, const std::string& name, int order, engine::Vec2 windowSize);

}  // namespace brisvane::content
