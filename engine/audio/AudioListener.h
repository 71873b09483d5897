#pragma once
// The ears of the game. Its volume scales, and its pause holds, every source that does not ignore them
// (music ignores both, so muting effects leaves the music playing).

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // 0..1, process-wide; applied at once to every playing source.
    static float Volume();
    static void SetVolume(float volume);
    // Holds every source that does not ignore the listener's pause.
    static bool Paused();
    static void SetPaused(bool paused);
};

}  // namespace engine
