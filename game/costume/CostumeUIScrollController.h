#pragma once
// The costume carousel: 33 models side by side under one root that the player drags sideways. A quick
// swipe flings it four costumes on, any other release snaps it to the nearest costume; the centred one is
// enlarged and turns, the others are smaller and still, and the costumes not owned are drawn in grey.
// The press and release come from a touch area on the costume screen (CostumeTouchArea).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenManager.h"
#include "game/common/Enums.h"

namespace engine {
class Animator;
class Camera;
class Material;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace brisvane {

class CostumeUIScrollController : public engine::Component {
public:
    struct SceneLinks {
        // The carousel root: one child per costume in costume order, each with an animator holding
        // "Costume_Rotation" and the costume's model as its first child.
        engine::Ref<engine::SceneObject> costume;
        // The camera that draws the carousel (the main camera when empty).
        engine::Ref<engine::Camera> camera;
    };

    static constexpr int kCount = static_cast<int>(Enums::COSTUME::Count);
    static constexpr float COSTUME_GAP = 2.25f;
    static constexpr float MAX_POS_X = 0;
    static constexpr float MIN_POS_X = -COSTUME_GAP * (kCount - 1);
    static constexpr float MIN_SCALE = 0.8f;
    static constexpr float MAX_SCALE = 1.2f;
    // Distance a fling adds, and the durations of the fling and the snap.
    static constexpr float speed = 10;
    static constexpr float scrollTimeSpeed = 1.5f;
    static constexpr float scrollTime = 0.5f;
    // A release is a fling when the press lasted clickTime to scrollTime seconds and the pointer travelled
    // more than clickDistance pixels sideways.
    static constexpr float clickTime = 0.2f;
    static constexpr float clickDistance = 0.3f;
    static constexpr const char* kRotationState = "Costume_Rotation";
    static constexpr const char* kSlideSound = "Sounds/SFX/sfx_costume_slide";
    // Entries further than this from the centred one are off screen and switched off, so that the frame
    // draws only the few the player can see.
    static constexpr int kShownAround = 3;
    // The grey of a costume not owned.
    static constexpr float kLockedGrey = 123.0f / 255.0f;

    // The carousel of the costume screen, or nullptr.
    static CostumeUIScrollController* Instance() { return _instance; }

    CostumeUIScrollController() = default;
    explicit CostumeUIScrollController(SceneLinks links) : _links(std::move(links)) {}
    ~CostumeUIScrollController() override;

    // ---- The carousel's arithmetic ----
    // The costume nearest to the root's local X: 0 at or right of 0, 32 at or left of the last place,
    // otherwise |x| / gap rounded, halves up.
    static int NearestIndex(float x);
    // Where a release that is no fling settles.
    static float SnapTarget(float x);
    // Where a fling settles: ten units on toward the release's side, on a costume, never past an end.
    static float FlingTarget(float x, bool towardLeft);
    static bool IsFling(float pressSeconds, float sidewaysPixels);
    // The whole part of |x| / gap, within 0 to 32.
    static int SelectedIndexAt(float x);

    void Awake() override;
    // Finds the entries and their models and greys and scales them for the worn costume.
    void Start() override;
    // Drags the root with the pointer while a press lasts, and rescales the entries around the centre.
    void Update() override;
    // The centred entry turns while the carousel shows, and stops when it hides.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Scale, turning and grey of every entry with costume index centred.
    void ScaleCostumeSetUp(int index);
    // Puts the root at local (-index * gap, 0, 0).
    void CostumePosSetUp(int index);
    // ScaleCostumeSetUp for index - 5 to index + 5 only, and the costume screen's texts and buttons for it.
    void ScaleCostumeSelected(int index);
    Enums::COSTUME GetSelectCostume() const;
    // The touch area's press and release, at window pixels.
    void TouchStart(engine::Vec2 position);
    void TouchEnd(engine::Vec2 position);
    // The pointer moved while pressed.
    void TouchMove(engine::Vec2 position) { _pointer = position; }
    // Stops the centred entry and puts its turn back.
    void CloseCostumeAnimationStop();

    float RootX() const;
    bool IsDragging() const { return isTouchStart; }
    bool IsTweening() const { return isScrollEnd; }
    // The entry's model scale and whether it is drawn grey (tests, the scene dump).
    float EntryScale(int index) const;
    bool EntryGrey(int index) const;
    bool EntryTurning(int index) const;
    bool EntryShown(int index) const;
    void Describe(nlohmann::json& out) const override;

private:
    struct Entry {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::Animator> animator;
        engine::Ref<engine::SceneObject> model;
        std::vector<engine::Ref<engine::MeshRenderer>> renderers;
        int grey = -1;  // unknown until first set
    };
    void Collect();
    void Apply(int idx, int centred);
    void ShowAround(int centred);
    void Turn(int idx, bool on, bool fromStart);
    engine::Camera* DragCamera() const;

    static CostumeUIScrollController* _instance;
    SceneLinks _links;
    std::vector<Entry> _entries;
    std::shared_ptr<engine::Material> _owned, _locked;
    bool isTouchStart = false;
    bool isScrollEnd = false;
    engine::Vec2 touchStartPoint{0};
    engine::Vec2 _pointer{0};
    engine::Vec3 costumeOriginPos{0};
    float currentDragTime = 0;
    engine::TweenHandle _tween;
};

}  // namespace brisvane
