#pragma once
// The ghost of the best run: while a run is under way, a translucent figure of the best run's hero makes
// that run's jumps at the same moments of the run, along the path it took, so the player races their
// best. A player setting (on unless switched off) hides it. It has no body and draws no random numbers,
// so it never changes the run it is shown in.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/replay/ReplayFile.h"

namespace engine {
class SceneObject;
}

namespace brisvane {

class GhostRunner : public engine::Component {
public:
    // The preference key of the setting (an int: 0 hidden, 1 shown; shown unless set).
    static constexpr std::string_view kPreferenceKey = "GhostShown";
    static bool Enabled();
    static void SetEnabled(bool on);

    // Where the ghost is t seconds into its run and whether it is seen: at its first take-off place before
    // the first jump, on a ballistic-looking arc from take-off to landing during a jump, where it stood
    // after each jump between them; hidden during a missed jump (it fell and came back) and a little while
    // after its run's last jump.
    struct Pose {
        engine::Vec3 at{0};
        // Facing: yaw 90 while the jump heads toward -X, else 180 (as the hero turns).
        float yaw = 180;
        bool shown = false;
    };
    static Pose PoseAt(const std::vector<ReplayJump>& jumps, float t);
    // Seconds the ghost stays after its last jump.
    static constexpr float kLinger = 1.5f;
    // Height of the arc's top above the straight line between take-off and landing.
    static constexpr float kArcHeight = 5.0f;

    // Builds the translucent figure of a costume under parent (content's figure builder).
    using FigureBuilder = std::function<engine::SceneObject*(engine::SceneObject* parent, int costume)>;
    // bestReplay: the best run's replay file, read when a run starts.
    GhostRunner(std::string bestReplay, FigureBuilder figure);

    // Follows the run: starts the ghost when the title gives way to a run, places it every frame, stops
    // it when the run's result screen opens.
    void Update() override;

    // Starts a run of the ghost now with these jumps in costume's figure (a run's start; tests).
    void Begin(std::vector<ReplayJump> jumps, int costume);
    void End();
    bool Running() const { return _running; }
    // Whether the figure is shown this frame.
    bool Shown() const;
    engine::SceneObject* Figure() const { return _figure.Get(); }

private:
    void LoadBest();

    std::string _bestReplay;
    FigureBuilder _build;
    engine::Ref<engine::SceneObject> _figure;
    int _figureCostume = -1;
    std::vector<ReplayJump> _jumps;
    double _start = 0;
    bool _running = false;
    bool _wasTitle = true;
};

}  // namespace brisvane
