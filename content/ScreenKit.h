#pragma once
// The pieces every menu screen of the game is built from: the ink and shade colours, elements pinned to a
// point of their parent or fitted to the safe area, labels and buttons from the language tables, round
// buttons with drawn symbols, the pop-in and shrink-out clips, the screen frame (its own canvas, a
// full-screen shade and the cream window), the coin counter both scenes show, and the preview scenes that
// open a screen over the game scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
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
// The darker ink of the title's, pause and revive panels' texts.
inline const engine::Vec4 kPanelInk(0.25f, 0.20f, 0.18f, 1);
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

// A full-screen element with a shade over what lies below it.
engine::SceneObject* ShadedLayer(engine::SceneObject* parent, const std::string& name, engine::Vec4 shade);

// A label and a button whose texts come from the table key.
engine::Label* Localised(engine::SceneObject* parent, const char* name, const char* key, float size,
                         engine::Vec2 pos, engine::Vec2 box);
engine::Button* LocalisedButton(engine::SceneObject* parent, const char* name, const char* key,
                                engine::Vec2 pos, engine::Vec2 size);
// A button whose caption from the table key has that font size and wraps and shrinks inside the margin
// (the caption's box is the button's less margin across and up).
engine::Button* TextButton(engine::SceneObject* parent, const std::string& name, const std::string& key,
                           engine::Vec2 pos, engine::Vec2 size, float fontSize,
                           engine::Vec2 margin = engine::Vec2(40, 20));
// A round button, a white mark on one (its symbol is drawn from such marks) and the pause symbol.
engine::Button* RoundButton(engine::SceneObject* parent, const char* name, engine::Vec2 pos, float size);
void Mark(engine::SceneObject* on, const char* name, engine::Vec2 pos, engine::Vec2 size, float radius = 6);
void PauseSymbol(engine::SceneObject* button);
// A pause screen's round sound switch: the note (music) or the speaker (effects), with the slash that
// shows it muted.
struct SoundSwitch {
    engine::Button* button;
    engine::SceneObject* mutedMark;
};
SoundSwitch MakeSoundSwitch(engine::SceneObject* parent, const char* name, engine::Vec2 pos, bool music);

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

// The coin counter's row: the middle of its pill this far from the top of the safe area, the pill this tall.
// The windows it shows over keep their top the gap below the pill.
inline constexpr float kCoinRowY = -130;
inline constexpr float kCoinPillHeight = 100;
inline constexpr float kCoinRowGap = 20;

// The coin counter at the top right of parent: a dim pill with the coin and the number, driven by the
// coin counter component on the returned anchor. Its pivot sits on the coin, where the coins flying from
// above the hero land; hidden it waits 2.5 times its shown height above the top.
engine::SceneObject* CoinCounter(engine::SceneObject* parent, engine::SceneObject* hero);
// Lowers a screen's window (pinned to the middle of its full-screen root) when it starts, as far as its top
// must go to stay the gap below the coin counter, which a notch or rounded corners push down with the safe
// area; a window already low enough stays where it is. Shortening instead brings the top alone down and
// keeps the bottom edge, for a window whose lower part must stay put (its children pinned to its edges).
enum class BelowCoinRowBy { Lowering, Shortening };
void KeepBelowCoinRow(engine::SceneObject* window, BelowCoinRowBy by = BelowCoinRowBy::Lowering);

// Registers a scene to look at a screen in: the game scene past the opening story of a first launch, with
// a record to show, and whatever addPreview adds to it (a component that opens the screen). what names
// the preview in the log line when there is no game scene.
void RegisterGamePreview(const std::string& name, const std::string& what,
                         std::function<void(engine::Scene&)> addPreview);

}  // namespace brisvane::content
