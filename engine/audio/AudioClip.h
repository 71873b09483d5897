#pragma once
// A sound loaded by asset path ("Sounds/SFX/sfx_coin" finds sfx_coin.wav or sfx_coin.ogg in the asset
// roots), decoded once and kept for the life of the process.

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // The clip at an asset path, loaded on first use; null (and a log line naming the path) when there is
    // no such file or it cannot be decoded. A missing file is looked for once, so asking again costs nothing.
    static std::shared_ptr<AudioClip> Load(std::string_view assetPath);
    // Forgets every loaded clip (tests that change the asset roots).
    static void ClearCache();

    AudioClip(std::string path, std::string file, Mix_Chunk* chunk, float length);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset path it was loaded by.
    const std::string& Path() const { return _path; }
    // The file it came from.
    const std::string& File() const { return _file; }
    // Seconds.
    float Length() const { return _length; }
    // The decoded samples, in the mixer's format.
    Mix_Chunk* Chunk() const { return _chunk; }

private:
    std::string _path;
    std::string _file;
    Mix_Chunk* _chunk;
    float _length;
};

}  // namespace engine
