#pragma once
// Plays named clips on an object ("Popup_Appear", "Popup_Disappear"): one clip at a time, from its start,
// moving the object and its children by the clip's tracks.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/anim/TrackBinder.h"
#include "engine/core/Component.h"

namespace engine {

class ClipPlayer : public Component {
public:
    ClipPlayer();
    ~ClipPlayer() override;

    // Adds a clip; one with the same name is replaced.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    const AnimationClip* GetClip(std::string_view name) const;
    // Plays the named clip from its start (also when it is playing already). An unknown name logs a line
    // and returns false.
    bool Play(std::string_view name);
    // Stops where it is; the objects keep their pose.
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsPlaying(std::string_view name) const;
    // The clip played last, or nullptr.
    const AnimationClip* Current() const;
    // Seconds into the current clip, and the same as a fraction of its length.
    float Time() const { return _time; }
    float NormalizedTime() const;
    // Handler of the clip events with that name.
    void OnEvent(std::string_view eventName, std::function<void()> fn);

    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    // Advances by seconds (Update calls this with the frame's time).
    void Advance(float seconds);
    void Update() override;
    void Describe(nlohmann::json& out) const override;

private:
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        std::vector<int> slots;  // empty until first played
        std::vector<int> eventHashes;
    };
    struct Handler {
        int hash;
        std::function<void()> fn;
    };
    void Apply();

    std::vector<Entry> _clips;
    std::vector<Handler> _handlers;
    std::vector<Handler> _pendingHandlers;
    TrackBinder _binder;
    int _current = -1;
    float _time = 0;
    bool _playing = false;
    bool _fromStart = false;
    uint32_t _serial = 0;
    int _depth = 0;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
};

}  // namespace engine
