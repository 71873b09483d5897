#include "engine/audio/AudioDebug.h"

namespace engine {
namespace {
constexpr size_t kKeep = 4096;
std::vector<PlayedSound>& List() {
    static std::vector<PlayedSound> list;
    return list;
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

void AudioDebug::Record(PlayedSound sound) {
    auto& list = List();
    if (list.size() >= kKeep) list.erase(list.begin(), list.begin() + kKeep / 2);
    list.push_back(std::move(sound));
}

}  // namespace engine
