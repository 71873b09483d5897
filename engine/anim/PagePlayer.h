#pragma once
// Plays the pages of a picture story on one track: a page animation from its start (once, unless it
// loops), its duration, a time scale, and a playback position that can be read and restored (pause).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/anim/TrackBinder.h"
#include "engine/core/Component.h"

namespace engine {

// One page: its length and the motion of the pictures below the player's object.
struct PageAnimation {
    std::string name{};
    // Seconds.
    float duration = 1;
    std::vector<AnimationTrack> tracks{};
};

class PagePlayer : public Component {
public:
    PagePlayer();
    ~PagePlayer() override;

    // Pages by name, for content to hand over and code to look up.
    void AddAnimation(std::shared_ptr<const PageAnimation> page);
    std::shared_ptr<const PageAnimation> FindAnimation(std::string_view name) const;

    // Puts the page on the track and plays it from its start.
    void SetAnimation(std::shared_ptr<const PageAnimation> page, bool loop = false);
    // By name; an unknown name logs a line and returns false.
    bool SetAnimation(std::string_view name, bool loop = false);
    // Empties the track (the pictures keep their pose).
    void ClearTrack();
    const PageAnimation* Current() const { return _page.get(); }
    // Seconds of the current page; 0 without one.
    float Duration() const { return _page ? _page->duration : 0.0f; }

    // Multiplies the game time the track advances by (0 holds it).
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    // Seconds played on the track.
    float TrackTime() const { return _trackTime; }
    // Moves the playback position (restoring a saved one); the pose follows at once.
    void SetTrackTime(float seconds);
    // A page that does not loop has played to its end.
    bool IsComplete() const;

    // Advances by seconds before the time scale (Update calls this with the frame's game time).
    void Advance(float seconds);
    void Update() override;
    void Describe(nlohmann::json& out) const override;

private:
    void Apply();

    std::vector<std::shared_ptr<const PageAnimation>> _pages;
    std::vector<std::pair<const PageAnimation*, std::vector<int>>> _bindings;
    const std::vector<int>* _slots = nullptr;
    TrackBinder _binder;
    std::shared_ptr<const PageAnimation> _page;
    bool _loop = false;
    float _timeScale = 1;
    float _trackTime = 0;
};

}  // namespace engine
