/*
 * Turns asset paths into shared clips and supplies their samples to the mixer. A load checks the
 * cache, resolves the file and opens the device, then either decodes at once or, for a large WAV,
 * reads just the header for the length and leaves the samples until they are asked for. That later
 * request first tries to map the file and falls back to decoding. Samples therefore live either in
 * memory owned by the SDL_mixer chunk or in pages owned by the clip, and the destructor releases
 * both kinds.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// The transparent comparator lets a string_view be looked up without building a string. A null
// value is a valid entry: it marks a path already searched for and not found.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
// Files above this size are decoded on first play; below it the decode is cheap enough to do at once.
constexpr std::uintmax_t kDeferredBytes = 1 << 20;

// Goes from the last byte to the first, so the result does not depend on the machine's byte order:
// bytes 44 AC 00 00 (hex) give 0x0000AC44, which is 44100.
std::uint32_t LittleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Where a WAV file keeps its PCM samples and in what format, read from its header alone.
struct WavLayout {
    bool pcm = false;
    std::uint32_t channels = 0, rate = 0, byteRate = 0, bits = 0;
    std::uint64_t dataOffset = 0, dataSize = 0;
};

// Walks the RIFF chunks until it reaches "data" and returns there, so "fmt " has to come first; a
// data chunk met before it finds pcm still false and yields nothing. No samples are read.
std::optional<WavLayout> ReadWavLayout(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavLayout w;
    unsigned char head[8];
    while (in.read(reinterpret_cast<char*>(head), 8)) {
        const std::uint32_t size = LittleEndian(head + 4, 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            w.pcm = LittleEndian(fmt, 2) == 1;
            w.channels = LittleEndian(fmt + 2, 2);
            w.rate = LittleEndian(fmt + 4, 4);
            w.byteRate = LittleEndian(fmt + 8, 4);
            w.bits = LittleEndian(fmt + 14, 2);
            // Sixteen bytes of the chunk are already consumed. A size of 18 skips 2 more, and an
            // odd size skips one pad byte as well.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Load divides by byteRate to get the length, so zero is refused here.
            if (!w.pcm || w.byteRate == 0) return std::nullopt;
            // The 8-byte chunk head has just been read, so the stream stands at the first sample.
            w.dataOffset = static_cast<std::uint64_t>(in.tellg());
            w.dataSize = size;
            return w;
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

// The chunk goes first: Mix_FreeChunk stops channels still playing it, and after that nothing
// reads the mapped pages. It leaves mapped samples alone because such chunks are not marked as
// owning their buffer.
AudioClip::~AudioClip() {
    if (_chunk) Mix_FreeChunk(_chunk);
    if (_mapped) munmap(_mapped, _mappedBytes);
}

// Fills in the samples on the first call, by mapping if possible and by decoding otherwise. A
// failure is remembered in _undecodable, so later calls return null without trying or logging
// again.
Mix_Chunk* AudioClip::Chunk() const {
    if (!_chunk && !_undecodable) {
        _chunk = Map();
        if (!_chunk) _chunk = Decode(_path, _file);
        _undecodable = !_chunk;
    }
    return _chunk;
}

Mix_Chunk* AudioClip::Map() const {
    // Samples already in the mixer's format are played straight from the file's pages: nothing to decode
    // or copy, and the system keeps only the pages that play.
    const AudioMixer& mixer = AudioMixer::Get();
    const std::optional<WavLayout> wav = ReadWavLayout(_file);
    // The mixer reads these bytes unconverted, so sample size, rate and channel count must all
    // match: a stereo file needs 2 * 2 = 4 bytes a frame. WAV samples are little-endian, hence the
    // test of the system's byte order.
    if (!wav || wav->bits != 16 || wav->rate != static_cast<std::uint32_t>(mixer.Frequency()) ||
        wav->channels * 2 != static_cast<std::uint32_t>(mixer.FrameBytes()) || AUDIO_S16SYS != AUDIO_S16LSB)
        return nullptr;
    const int fd = open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* base = MAP_FAILED;
    // The header may claim more data than the file holds. Touching mapped pages past the end of
    // the file would kill the process, so the sizes are compared first.
    if (fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= wav->dataOffset + wav->dataSize)
        base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (base == MAP_FAILED) return nullptr;
    // Rounds down to whole frames: 1003 data bytes at 4 bytes a frame become 250 frames, or 1000
    // bytes.
    const auto frames = static_cast<Uint32>(wav->dataSize / static_cast<std::uint64_t>(mixer.FrameBytes()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(base) + wav->dataOffset,
                                         frames * static_cast<Uint32>(mixer.FrameBytes()));
    if (!chunk) {
        munmap(base, static_cast<size_t>(st.st_size));
        return nullptr;
    }
    _mapped = base;
    _mappedBytes = static_cast<size_t>(st.st_size);
    return chunk;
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
    // The device is opened before decoding because Mix_LoadWAV converts to the device's format. A
    // failure here is not cached, so the path can still load after a later successful open.
    if (!mixer.Open()) return nullptr;
    std::error_code error;
    if (std::filesystem::file_size(*file, error) > kDeferredBytes && !error) {
        if (std::optional<WavLayout> wav = ReadWavLayout(*file)) {
            // For example, 1,764,000 data bytes at 176,400 bytes a second last 10 seconds.
            const float seconds = static_cast<float>(wav->dataSize) / static_cast<float>(wav->byteRate);
            auto clip = std::make_shared<AudioClip>(std::string(assetPath), *file, nullptr, seconds);
            cache.emplace(std::string(assetPath), clip);
            return clip;
        }
    }
    Mix_Chunk* chunk = Decode(std::string(assetPath), *file);
    if (!chunk) return nullptr;
    // The decoded size is in the device's format: 352,800 bytes / 4 bytes a frame / 44,100 frames
    // a second is 2 seconds.
    float length = static_cast<float>(chunk->alen) / mixer.FrameBytes() / std::max(1, mixer.Frequency());
    auto clip = std::make_shared<AudioClip>(std::string(assetPath), *file, chunk, length);
    cache.emplace(std::string(assetPath), clip);
    return clip;
}

int AudioClip::LoadFolder(std::string_view assetFolder) {
    namespace fs = std::filesystem;
    std::set<std::string> paths;  // by asset path, each once, in a fixed order
    for (const std::string& root : Assets::Roots()) {
        const fs::path folder = fs::path(root) / assetFolder;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& file = it->path();
            if (!it->is_regular_file(ec) || (file.extension() != ".wav" && file.extension() != ".ogg"))
                continue;
            // Rebuilds the asset path without root or extension: "SFX/a.wav" found under "Sounds"
            // becomes "Sounds/SFX/a". The same name in two roots, or as both .wav and .ogg,
            // collapses to one entry, and Load picks the file.
            paths.insert(
                (fs::path(assetFolder) / file.lexically_relative(folder)).replace_extension().string());
        }
    }
    int loaded = 0;
    for (const std::string& path : paths)
        if (std::shared_ptr<AudioClip> clip = Load(path)) {
            clip->ShareSamples();
            ++loaded;
        }
    return loaded;
}

void AudioClip::ShareSamples() {
    // Shared pages are not copied when the process forks: its children read the one copy.
    if (!_chunk || _mapped || _chunk->allocated != 1 || _chunk->alen == 0) return;
    void* pages = mmap(nullptr, _chunk->alen, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;  // the samples stay where they are
    std::memcpy(pages, _chunk->abuf, _chunk->alen);
    // Write access is needed just for the copy above; from here on a stray write faults instead of
    // changing the samples for other processes.
    mprotect(pages, _chunk->alen, PROT_READ);
    SDL_free(_chunk->abuf);
    _chunk->abuf = static_cast<Uint8*>(pages);
    _chunk->allocated = 0;  // freeing the chunk leaves the pages to the clip
    _mapped = pages;
    _mappedBytes = _chunk->alen;
}

// Drops the cache's references; a clip still held by a source lives until that source lets go.
void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
