#pragma once
// The game scene's pieces for replays and the daily challenge: the ghost of the best run, the daily
// challenge button in the title's bottom bar, and the daily line on the result screen. Built after the
// title and the result screen, which they join by their objects' names.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

void BuildReplayExtras(engine::Scene& scene);
// The ghost's translucent figure of a costume under parent.
engine::SceneObject* BuildGhostFigure(engine::Scene& scene, engine::SceneObject* parent, int costume);

}  // namespace brisvane::content
