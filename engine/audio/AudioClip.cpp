#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
// Files above this size are decoded on first play; below it the decode is cheap enough to do at once.
constexpr std::uintmax_t kDeferredBytes = 1 << 20;

std::uint32_t LittleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Seconds of PCM sound in a WAV file, read from its header alone; nothing for any other file.
std::optional<float> WavSeconds(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint32_t byteRate = 0;
    bool pcm = false;
    unsigned char head[8];
    while (in.read(reinterpret_cast<char*>(head), 8)) {
        const std::uint32_t size = LittleEndian(head + 4, 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            pcm = LittleEndian(fmt, 2) == 1;
            byteRate = LittleEndian(fmt + 8, 4);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!pcm || byteRate == 0) return std::nullopt;
            return static_cast<float>(size) / static_cast<float>(byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
        }
    }
    return std::nullopt;
}

Mix_Chunk* Decode(const std::string& path, const std::string& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
        Log::Error("Audio clip \"" + path + "\" cannot be decoded from " + file + ": " + Mix_GetError());
    return chunk;
}
}  // namespace

AudioClip::AudioClip(std::string path, std::string file, Mix_Chunk* chunk, float length)
    : _path(std::move(path)), _file(std::move(file)), _chunk(chunk), _length(length) {}

AudioClip::~AudioClip() {
    if (_chunk) Mix_FreeChunk(_chunk);
}

Mix_Chunk* AudioClip::Chunk() const {
    if (!_chunk && !_undecodable) {
        _chunk = Decode(_path, _file);
        _undecodable = !_chunk;
    }
    return _chunk;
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
    std::error_code error;
    if (std::filesystem::file_size(*file, error) > kDeferredBytes && !error) {
        if (std::optional<float> seconds = WavSeconds(*file)) {
            auto clip = std::make_shared<AudioClip>(std::string(assetPath), *file, nullptr, *seconds);
            cache.emplace(std::string(assetPath), clip);
            return clip;
        }
    }
    Mix_Chunk* chunk = Decode(std::string(assetPath), *file);
    if (!chunk) return nullptr;
    float length = static_cast<float>(chunk->alen) / mixer.FrameBytes() / std::max(1, mixer.Frequency());
    auto clip = std::make_shared<AudioClip>(std::string(assetPath), *file, chunk, length);
    cache.emplace(std::string(assetPath), clip);
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
