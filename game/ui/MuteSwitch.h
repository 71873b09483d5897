#pragma once
// The music and sound-effect switches of the pause screens: a button (blue when on, grey when muted) and
// the slash over its icon, showing and flipping the sound manager's mute settings.

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace brisvane {

struct MuteSwitch {
    engine::Button* button = nullptr;
    engine::SceneObject* mutedMark = nullptr;

    // Shows the switch as on or muted.
    void Show(bool muted) const;
    // Show the sound manager's music or effects setting.
    void ShowBgm() const;
    void ShowSfx() const;
    // Flip the music or the effects and show the new setting.
    void ToggleBgm() const;
    void ToggleSfx() const;
};

}  // namespace brisvane
