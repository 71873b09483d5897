#pragma once
// What the audio played, for tests and headless checks: every play and one-shot with its clip, source and
// the volume it started at (after mute and listener volume).

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The texts view names kept for the whole process, so that recording a play allocates nothing once a
// clip and a source have played before.
struct PlayedSound {
    std::string_view clip;    // asset path of the clip
    std::string_view source;  // name of the source's scene object
    float volume = 0;         // effective volume when it started (0 when muted or silenced by the listener)
    bool oneShot = false;
    bool loop = false;
    double time = 0;  // Time::RealTime() when it started
};

class AudioDebug {
public:
    // Plays since start or the last Clear, oldest first (the oldest are dropped past a few thousand).
    static const std::vector<PlayedSound>& Played();
    static void Clear();
    // How many plays of the clip were recorded.
    static int CountOf(std::string_view clip);
    // The last play of the clip, or null.
    static const PlayedSound* Last(std::string_view clip);
    // Audio sources call this when they start a sound.
    static void Record(std::string_view clip, std::string_view source, float volume, bool oneShot, bool loop,
                       double time);
};

}  // namespace engine
