/*
 * Keeps a tree of poses and computes world matrices only when they are read. Setters store local
 * values and call MarkDirty, which stamps new versions and flags the subtree; world getters go
 * through Recompute, which refreshes stale ancestors first and clears the flags. Stale means the
 * cached world values are old, while unread means nothing has looked at the pose since its last
 * move. A separate layout epoch counts the changes that matter to hit tests.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// One counter serves all transforms, so two moves do not share a version. The first move takes 2,
// since 1 is what a new transform starts with.
uint64_t gVersionCounter = 1;
uint64_t gLayoutEpoch = 1;
}  // namespace

uint64_t Transform::LayoutEpoch() {
    return gLayoutEpoch;
}
void Transform::ChangeLayout() {
    ++gLayoutEpoch;
}
void Transform::NoteLayoutChange() const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t->_layoutWatched) {
            ++gLayoutEpoch;
            return;
        }
}

void Transform::MarkDirty() {
    _version = ++gVersionCounter;
    // Stands before the early return, so a watched transform moves the epoch on each of its own
    // moves, even while unread.
    if (_layoutWatched) ++gLayoutEpoch;
    _worldStale = true;
    if (_unread) return;  // an unread transform's whole subtree is unread and stale already
    _unread = true;
    for (Transform* c : _children) c->MarkDirty();
}

// Leaves the stale flag set, so the next read still computes the pose. The walk may stop at the
// first transform already read, because its ancestors are then read too.
void Transform::KeepVersionCurrent() const {
    // Reading the pose clears exactly this run of unread transforms up the chain.
    for (const Transform* t = this; t && t->_unread; t = t->_parent) t->_unread = false;
}

void Transform::Recompute() const {
    if (!_worldStale) return;
    // A child that only followed its parent keeps its local matrix.
    if (_localStale) {
        // Acts on a point from right to left: scale, then rotation, then translation.
        _local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1), _localScale);
        _localStale = false;
    }
    if (_parent) {
        _parent->Recompute();
        _world = _parent->_world * _local;
        // Kept apart from the matrix, whose columns also carry scale; normalizing keeps rounding
        // from building up down a deep chain.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    } else {
        _world = _local;
        _worldRotation = _localRotation;
    }
    _worldStale = false;
    _unread = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    _localStale = true;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    _localStale = true;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    _localStale = true;
    MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    Recompute();
    return _world;
}
Mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}
void Transform::SetPosition(const Vec3& p) {
    // Goes through the parent's full inverse: under an unrotated parent at x = 10 with scale 2,
    // world x = 14 becomes local x = 2.
    SetLocalPosition(_parent ? Vec3(_parent->WorldToLocal() * Vec4(p, 1)) : p);
}
Quat Transform::Rotation() const {
    Recompute();
    return _worldRotation;
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's part is taken off on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}
Vec3 Transform::LossyScale() const {
    const Mat4& m = LocalToWorld();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

Vec3 Transform::Forward() const {
    return Rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::Right() const {
    return Rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::Up() const {
    return Rotation() * Vec3(0, 1, 0);
}
Vec3 Transform::TransformPoint(const Vec3& l) const {
    return Vec3(LocalToWorld() * Vec4(l, 1));
}
Vec3 Transform::InverseTransformPoint(const Vec3& w) const {
    return Vec3(WorldToLocal() * Vec4(w, 1));
}
Vec3 Transform::TransformDirection(const Vec3& l) const {
    return Rotation() * l;
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - Position();
    // Too close to give a direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent from this transform's own subtree would close a loop, and the walks up the chain
    // would not end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    NoteLayoutChange();                      // where it leaves
    if (parent) parent->NoteLayoutChange();  // and where it goes
    // Pose and active state are read before any link changes, since they depend on the current
    // ancestors.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool wasActive = _owner->ActiveInHierarchy();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        _owner->DetachFromRoots();
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
    } else {
        _owner->AttachToRoots();
    }
    if (worldPositionStays) {
        _localPosition = _parent ? Vec3(_parent->WorldToLocal() * Vec4(wp, 1)) : wp;
        _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * wr) : wr;
        Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1);
        // Takes out the parent's scale per axis: world 6 under parent 3 gives local 2. A zero
        // parent axis cannot be divided out, so the world value is used as it is.
        _localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        _localStale = true;
    }
    // Needed even when the local values were kept, since under another parent they mean another
    // world pose.
    MarkDirty();
    _owner->HierarchyActivationChanged(wasActive);
}

// Takes the first child with a matching name at each level and does not go back to try a later one
// of the same name. An empty path returns this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children) {
            if (c->_owner->Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

// A root has no sibling list here and reports 0.
size_t Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& sib = _parent->_children;
    return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!_parent) return;
    // Sibling order does not affect the pose, so only the layout epoch may move, not the version.
    NoteLayoutChange();
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!_parent) return;
    NoteLayoutChange();
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.insert(sib.begin(), this);
}

}  // namespace engine
