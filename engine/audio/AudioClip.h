#pragma once
// A sound loaded by asset path ("Sounds/SFX/sfx_coin" finds sfx_coin.wav or sfx_coin.ogg in the asset
// roots), decoded once and kept for the life of the process. A long WAV file (music) is opened when it
// first plays: played straight from the file when its samples are in the mixer's format, else decoded then.

#include <cstddef>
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
    // Loads every clip under an asset folder ("Sounds") of every asset root, so that later loads find them
    // ready, their decoded samples in read-only pages that processes forked afterwards share instead of
    // copying (a process that forks games loads them once for all); the number of clips loaded.
    static int LoadFolder(std::string_view assetFolder);
    // Forgets every loaded clip (tests that change the asset roots).
    static void ClearCache();

    // chunk may be null for a clip decoded on first use.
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
    // The decoded samples, in the mixer's format; null (said once in the log) when they cannot be decoded.
    Mix_Chunk* Chunk() const;

private:
    // The clip's samples mapped from its file when they are in the mixer's format; null otherwise.
    Mix_Chunk* Map() const;
    // Moves decoded samples into read-only shared pages.
    void ShareSamples();

    std::string _path;
    std::string _file;
    mutable Mix_Chunk* _chunk;
    mutable bool _undecodable = false;
    mutable void* _mapped = nullptr;
    mutable std::size_t _mappedBytes = 0;
    float _length;
};

}  // namespace engine
