/*
 * Plays one page at a time on a track and poses the pictures from the track time. Putting a page
 * on the track resolves its paths to binder slots, resets the time and shows the first pose;
 * Advance and SetTrackTime then change the time and write the pose again. The time is kept from
 * going below zero but not from passing the duration.
 */
#include "engine/anim/PagePlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

PagePlayer::PagePlayer() = default;
PagePlayer::~PagePlayer() = default;

void PagePlayer::AddAnimation(std::shared_ptr<const PageAnimation> page) {
    if (!page) return;
    for (auto& p : _pages)
        if (p->name == page->name) {
            // A page that is on the track is held by _page as well, so it plays on unchanged; the
            // new one is used from the next SetAnimation by name.
            p = std::move(page);
            return;
        }
    _pages.push_back(std::move(page));
}

std::shared_ptr<const PageAnimation> PagePlayer::FindAnimation(std::string_view name) const {
    for (const auto& p : _pages)
        if (p->name == name) return p;
    return nullptr;
}

void PagePlayer::SetAnimation(std::shared_ptr<const PageAnimation> page, bool loop) {
    _page = std::move(page);
    _loop = loop;
    _trackTime = 0;
    _slots = nullptr;
    // A null page leaves the track empty, as ClearTrack does.
    if (!_page) return;
    for (const auto& b : _bindings)
        if (b.first == _page.get()) _slots = &b.second;
    if (!_slots) {
        std::vector<int> slots;
        for (const AnimationTrack& t : _page->tracks) slots.push_back(_binder.Bind(Owner(), t.path));
        _bindings.emplace_back(_page.get(), std::move(slots));
        _slots = &_bindings.back().second;
        // The vector of bindings may have moved: point at the entry again.
        for (const auto& b : _bindings)
            if (b.first == _page.get()) _slots = &b.second;
    }
    Apply();
}

bool PagePlayer::SetAnimation(std::string_view name, bool loop) {
    std::shared_ptr<const PageAnimation> page = FindAnimation(name);
    if (!page) {
        Log::Warning("Page player on \"" + Owner()->Path() + "\": no page \"" + std::string(name) + "\"");
        return false;
    }
    SetAnimation(std::move(page), loop);
    return true;
}

void PagePlayer::ClearTrack() {
    _page.reset();
    _slots = nullptr;
    _trackTime = 0;
}

// When restoring a position, set the page first: SetAnimation puts the time back to 0.
void PagePlayer::SetTrackTime(float seconds) {
    _trackTime = std::max(0.0f, seconds);
    if (_page) Apply();
}

// Stays true while the time runs on past the end, but a negative time scale or SetTrackTime can
// make it false again.
bool PagePlayer::IsComplete() const {
    return _page && !_loop && _trackTime >= _page->duration;
}

void PagePlayer::Update() {
    Advance(Time::DeltaTime());
}

void PagePlayer::Advance(float seconds) {
    if (!_page || _timeScale == 0) return;
    _trackTime += seconds * _timeScale;
    // A negative time scale plays backwards and holds at the start.
    if (_trackTime < 0) _trackTime = 0;
    Apply();
}

void PagePlayer::Apply() {
    if (!_slots) return;
    float t = SampleTime(_trackTime / std::max(_page->duration, 1e-4f), _loop);
    for (size_t j = 0; j < _page->tracks.size(); ++j) _binder.Apply((*_slots)[j], _page->tracks[j], t);
}

void PagePlayer::Describe(nlohmann::json& out) const {
    out["page"] = _page ? _page->name : "";
    out["trackTime"] = _trackTime;
    out["timeScale"] = _timeScale;
}

}  // namespace engine
