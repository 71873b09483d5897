#include "engine/audio/AudioDebug.h"

#include <set>

namespace engine {
namespace {
constexpr size_t kKeep = 4096;
std::vector<PlayedSound>& List() {
    // Room for every entry kept, taken at the first play: growing it later would allocate in a frame
    // long after warm-up (the last doubling comes after 2,048 plays).
    static std::vector<PlayedSound> list = [] {
        std::vector<PlayedSound> l;
        l.reserve(kKeep);
        return l;
    }();
    return list;
}
// Clip paths and object names are few; each is kept once and its record entries view it.
std::string_view Intern(std::string_view text) {
    static std::set<std::string, std::less<>> texts;
    auto it = texts.find(text);
    if (it == texts.end()) it = texts.emplace(text).first;
    return *it;
}
}  // namespace

const std::vector<PlayedSound>& AudioDebug::Played() {
    return List();
}
void AudioDebug::Clear() {
    List().clear();
}

int AudioDebug::CountOf(std::string_view clip) {
    int n = 0;
    for (const PlayedSound& p : List()) n += p.clip == clip;
    return n;
}

const PlayedSound* AudioDebug::Last(std::string_view clip) {
    const auto& list = List();
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].clip == clip) return &list[i];
    return nullptr;
}

void AudioDebug::Record(std::string_view clip, std::string_view source, float volume, bool oneShot, bool loop,
                        double time) {
    auto& list = List();
    if (list.size() >= kKeep) list.erase(list.begin(), list.begin() + kKeep / 2);
    list.push_back(PlayedSound{Intern(clip), Intern(source), volume, oneShot, loop, time});
}

}  // namespace engine
