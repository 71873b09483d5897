/*
 * Registers a builder for the "Placeholder" scene, which hangs three spinning blocks under one
 * root object.
 */
#include "content/PlaceholderScene.h"

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace brisvane::content {
namespace {

// Turns its object slowly, so a run shows that frames advance.
class Spinner : public engine::Component {
public:
    void Update() override {
        // Scaling by the frame's time keeps the turning speed the same at different frame rates.
        GetTransform().Rotate(engine::Vec3(0, 90.0f * engine::Time::DeltaTime(), 0));
        ++_frames;
    }
    // Reports the updates so far as JSON, so progress can be read without a picture.
    void Describe(nlohmann::json& out) const override { out["frames"] = _frames; }

private:
    int _frames = 0;
};

}  // namespace

void RegisterPlaceholderScene() {
    engine::SceneLoader::Register("Placeholder", [](engine::Scene& scene) {
        engine::SceneObject* root = scene.CreateObject("Placeholder");
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject* block = scene.CreateObject("Block" + std::to_string(i), root);
            block->SetTag("block");
            // The blocks step away diagonally: i = 2 lands at (-4, 0, 10).
            block->GetTransform().SetLocalPosition(engine::Vec3(-2.0f * i, 0, 5.0f * i));
            block->AddComponent<Spinner>();
        }
    });
}

}  // namespace brisvane::content
