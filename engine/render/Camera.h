#pragma once
// A perspective camera. Its projections (world to screen and viewport and back) are plain maths on its
// transform and the size of its picture, the same with the GL renderer and the null renderer.
// Screen points are pixels with the origin at the bottom-left; viewport points run 0..1 the same way;
// the z of a screen or viewport point is the distance in world units in front of the camera.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderTarget;
class SceneObject;

// A half-line in world space.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What a camera does to its picture before drawing.
enum class CameraClear : uint8_t { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* Main();
    // Every enabled camera, lowest depth first (ties in the order they were enabled).
    static const std::vector<Camera*>& AllByDepth();

    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClip() const { return _near; }
    void SetNearClip(float distance) { _near = distance; }
    float FarClip() const { return _far; }
    void SetFarClip(float distance) { _far = distance; }
    const Vec4& ClearColor() const { return _clearColor; }
    void SetClearColor(const Vec4& color) { _clearColor = color; }
    CameraClear ClearMode() const { return _clear; }
    void SetClearMode(CameraClear mode) { _clear = mode; }
    // Cameras draw in ascending depth; a higher one draws over a lower one.
    float Depth() const { return _depth; }
    void SetDepth(float depth);

    // Bit i set: objects on layer i are drawn by this camera (all layers by default).
    uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask) { _cullingMask = mask; }
    // Whether this camera draws what sits on the object's layer (layers outside 0..31 never).
    bool Sees(const SceneObject& object) const;
    // A screen camera can draw between the UI's canvases instead of under all of them: after the root
    // canvases of sort order up to sortOrder, before the rest. It draws without post effects, so that
    // 3D models can stand in front of a panel. Cameras drawing over the same canvases keep depth order.
    void SetDrawOverCanvases(int sortOrder);
    // Back to drawing under the whole UI.
    void DrawUnderCanvases() { _overCanvases = false; }
    bool DrawsOverCanvases() const { return _overCanvases; }
    int OverCanvasOrder() const { return _overCanvasOrder; }

    // Off-screen target instead of the screen (nullptr: the screen).
    const std::shared_ptr<RenderTarget>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTarget> target) { _target = std::move(target); }
    // Draws this camera into its target (or the screen) now, outside the frame's own pass.
    void Render();

    // Size of the picture: the target's, else the screen's.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to camera (camera looks along -Z, GL style) and camera to clip space (GL depth -1..1).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the screen pixel.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 1000;
    Vec4 _clearColor{0.75f, 0.91f, 1.0f, 1.0f};
    CameraClear _clear = CameraClear::SolidColor;
    float _depth = 0;
    uint32_t _cullingMask = ~0u;
    bool _overCanvases = false;
    int _overCanvasOrder = 0;
    uint64_t _enableOrder = 0;
    std::shared_ptr<RenderTarget> _target;
    bool _registered = false;
};

}  // namespace engine
