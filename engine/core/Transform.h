#pragma once
// Position, rotation and scale of a scene object, local to its parent, with cached world values.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Every scene object has exactly one transform; the tree of transforms is the object hierarchy.
class Transform {
public:
    explicit Transform(SceneObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* Owner() const { return _owner; }

    // Local values, relative to the parent.
    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s);

    // World values.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    // World scale, ignoring skew.
    Vec3 LossyScale() const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;

    // Directions of the local axes in world space.
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    // Moves by a world offset.
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns by Euler degrees about the local axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(_localRotation * EulerToQuat(degrees)); }
    // Turns so that forward points at target.
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    // Hierarchy. worldPositionStays keeps the world pose across the change.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t i) const { return _children[i]; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Child by path "a/b/c" below this transform (inactive children included); nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    size_t SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Changes whenever this transform moves, and whenever an ancestor moves once this world pose was
    // read (or kept current) after its last change: a reader that copies it after reading the pose
    // sees every later move. Readers refresh their copy on a change.
    uint64_t Version() const { return _version; }
    // Makes the next move of this transform or an ancestor change Version(), exactly as reading the
    // world pose would, without computing the pose.
    void KeepVersionCurrent() const;

    // Changes whenever something an interface hit test reads may have changed: the local values of a
    // watched transform, and a change of parent, sibling order, or (through the application) of the
    // components switched on, added or freed, on a watched transform or below one. Conservative:
    // unrelated changes may move it too.
    static uint64_t LayoutEpoch();
    // Moves the layout epoch on (a change the transforms cannot see).
    static void ChangeLayout();
    // Moves the layout epoch on when this transform or an ancestor is watched.
    void NoteLayoutChange() const;
    // From now on, this transform's local changes move the layout epoch (a hit test read them).
    void WatchLayout() { _layoutWatched = true; }

private:
    friend class App;
    friend class Scene;
    void MarkDirty();
    void Recompute() const;

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    mutable Mat4 _local{1};
    mutable Mat4 _world{1};
    mutable Quat _worldRotation{1, 0, 0, 0};
    // Moved and not read since: the whole subtree is unread too, and its versions already moved, so
    // further moves above need not visit it.
    mutable bool _unread = false;
    mutable bool _worldStale = false;  // _world and _worldRotation need recomputing
    mutable bool _localStale = true;   // _local needs recomputing
    bool _layoutWatched = false;
    uint64_t _version = 1;
};

}  // namespace engine
