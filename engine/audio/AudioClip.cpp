#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
}  // namespace

AudioClip::AudioClip(std::string path, std::string file, Mix_Chunk* chunk, float length)
    : _path(std::move(path)), _file(std::move(file)), _chunk(chunk), _length(length) {}

AudioClip::~AudioClip() {
    if (_chunk) Mix_FreeChunk(_chunk);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view assetPath) {
    auto& cache = Cache();
    if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    auto file = Assets::Resolve(assetPath, {".wav", ".ogg", ""});
    if (!file) {
        Log::Error("Audio clip \"" + std::string(assetPath) +
                   "\" not found (no .wav or .ogg in the asset roots)");
        // Remembered as missing: the next call answers at once, without searching or logging again.
        cache.emplace(std::string(assetPath), nullptr);
        return nullptr;
    }
    AudioMixer& mixer = AudioMixer::Get();
    if (!mixer.Open()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
    if (!chunk) {
        Log::Error("Audio clip \"" + std::string(assetPath) + "\" cannot be decoded from " + *file + ": " +
                   Mix_GetError());
        return nullptr;
    }
    float length = static_cast<float>(chunk->alen) / mixer.FrameBytes() / std::max(1, mixer.Frequency());
    auto clip = std::make_shared<AudioClip>(std::string(assetPath), *file, chunk, length);
    cache.emplace(std::string(assetPath), clip);
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
