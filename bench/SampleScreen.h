#pragma once
// A screen of the game's look for the benchmarks: a fixed number of drawn UI elements.

namespace engine {
class SceneObject;
}

namespace bench {

// Exactly `elements` drawn elements under parent (a canvas or below): a panel, then buttons, labels and
// icons in turn.
void BuildSampleScreen(engine::SceneObject* parent, int elements);

}  // namespace bench
