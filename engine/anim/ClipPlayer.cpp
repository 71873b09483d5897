/*
 * Moves one current clip forward in time, calls the handlers of the events it passes, then writes
 * the pose through the binder. Play chooses the clip, binds its tracks to slots and shows the
 * first pose at once; Advance does the rest on each update. Handlers may call Play or Stop
 * themselves, so both raise _serial, and Advance compares it to notice that its clip is no longer
 * the one to continue.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    Entry e;
    for (const AnimationEventDesc& ev : clip->events) e.eventHashes.push_back(AnimatorHash(ev.name));
    e.clip = std::move(clip);
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].clip->name == e.clip->name) {
            // The new entry has no slots yet, and Apply needs one for each track. Playback
            // therefore stops until Play binds the clip.
            if (static_cast<int>(i) == _current) _playing = false;
            _clips[i] = std::move(e);
            return;
        }
    _clips.push_back(std::move(e));
}

const AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
    for (const Entry& e : _clips)
        if (e.clip->name == name) return e.clip.get();
    return nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
    int found = -1;
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].clip->name == name) found = static_cast<int>(i);
    if (found < 0) {
        Log::Warning("Clip player on \"" + Owner()->Path() + "\": no clip \"" + std::string(name) + "\"");
        return false;
    }
    Entry& e = _clips[found];
    // Binds on the first play. The binder is shared by all clips, so clips that move the same path
    // also share its slot and rest pose.
    if (e.slots.size() != e.clip->tracks.size()) {
        e.slots.clear();
        for (const AnimationTrack& t : e.clip->tracks) e.slots.push_back(_binder.Bind(Owner(), t.path));
    }
    _current = found;
    _time = 0;
    _playing = true;
    // Lets the first Advance include its starting point, so that an event at time 0 fires.
    _fromStart = true;
    ++_serial;
    Apply();
    return true;
}

void ClipPlayer::Stop() {
    _playing = false;
    ++_serial;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const AnimationClip* c = Current();
    return _playing && c && c->name == name;
}

const AnimationClip* ClipPlayer::Current() const {
    return _current >= 0 ? _clips[_current].clip.get() : nullptr;
}

// The time of a looping clip is not wrapped: after two and a half passes this gives 2.5. The lower
// bound on the length avoids a division by zero.
float ClipPlayer::NormalizedTime() const {
    const AnimationClip* c = Current();
    return c ? _time / std::max(c->length, 1e-4f) : 0.0f;
}

void ClipPlayer::OnEvent(std::string_view eventName, std::function<void()> fn) {
    Handler h{AnimatorHash(eventName), std::move(fn)};
    // While handlers are being called, growing _handlers could move the function that is running,
    // so new ones wait in _pendingHandlers.
    if (_depth > 0)
        _pendingHandlers.push_back(std::move(h));
    else
        _handlers.push_back(std::move(h));
}

void ClipPlayer::Update() {
    Advance(_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ClipPlayer::Advance(float seconds) {
    if (!_playing || _current < 0) return;
    const Entry& e = _clips[_current];
    const AnimationClip& clip = *e.clip;
    float length = std::max(clip.length, 1e-4f);
    float prev = _time / length;
    _time += seconds;
    float now = _time / length;
    bool inclusive = _fromStart;
    _fromStart = false;
    if (!e.eventHashes.empty() && !_handlers.empty()) {
        uint32_t serial = _serial;
        ++_depth;
        for (size_t k = 0; k < clip.events.size() && serial == _serial; ++k) {
            float at = clip.events[k].normalizedTime;
            bool passed;
            if (clip.loop) {
                float from = prev - at;
                // Counts whole passes of the event's point. For an event at 0.25, a step from 0.9
                // to 1.3 goes from floor(0.65) = 0 to floor(1.05) = 1, so it fires. A step over
                // several loops still fires it once.
                passed = std::floor(now - at) > std::floor(from) || (inclusive && from == std::floor(from));
            } else {
                // The start is excluded and the end included: an event at 0.5 fires on the step
                // from 0.4 to 0.5 and not again on the next.
                passed = (inclusive ? prev <= at : prev < at) && at <= now;
            }
            if (!passed) continue;
            for (size_t h = 0; h < _handlers.size() && serial == _serial; ++h)
                if (_handlers[h].hash == e.eventHashes[k]) _handlers[h].fn();
        }
        // Only the outermost Advance merges, since an outer one may still be walking _handlers.
        if (--_depth == 0 && !_pendingHandlers.empty()) {
            for (Handler& h : _pendingHandlers) _handlers.push_back(std::move(h));
            _pendingHandlers.clear();
        }
        // Going on would apply the end check below to the clip just started, or pose the objects
        // after a Stop.
        if (serial != _serial) return;  // a handler played or stopped a clip
    }
    if (!clip.loop && _time >= clip.length) {
        _time = clip.length;
        _playing = false;
    }
    Apply();
}

// Needs a current clip whose slots are bound.
void ClipPlayer::Apply() {
    const Entry& e = _clips[_current];
    float t = SampleTime(_time / std::max(e.clip->length, 1e-4f), e.clip->loop);
    for (size_t j = 0; j < e.clip->tracks.size(); ++j) _binder.Apply(e.slots[j], e.clip->tracks[j], t);
}

void ClipPlayer::Describe(nlohmann::json& out) const {
    const AnimationClip* c = Current();
    out["clip"] = c ? c->name : "";
    out["playing"] = _playing;
    out["time"] = _time;
}

}  // namespace engine
