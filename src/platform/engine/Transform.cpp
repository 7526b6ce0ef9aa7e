/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Changing a local value marks the node and its descendants dirty, and localToWorld()
 * rebuilds a matrix only when it is next asked for. World setters convert their argument into the
 * parent's space and go through the local setters. SetParent() relinks the node and then passes
 * the change on to both the matrices and the active state. Child and parent links are plain
 * pointers that own nothing.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

void Transform::markDirty() {
    // A dirty node's descendants are dirty too (a clean node has clean ancestors), so stop early.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk: markDirty stops at dirty nodes
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

// Recursing into the parent cleans it before this node is marked clean, which keeps the rule
// markDirty() relies on: a clean node has clean ancestors.
const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        // The parent's matrix stands on the left, so the local transform applies first: local
        // (1,0,0) under an unrotated, unscaled parent at (5,0,0) gives (6,0,0).
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& w = localToWorld();
    return {w(0, 3), w(1, 3), w(2, 3)};
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat q) {
    // Solves world = parent * local for the local rotation.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vec3 Transform::lossyScale() const {
    // Ignores shear from rotated, non-uniformly scaled parents, as lossy scales do.
    return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Keeps the order of the remaining siblings. The cached matrix is left stale, so the caller
    // has to mark it dirty.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the recursive walks and the loops up the parents run forever.
    if (parent && (parent == this || parent->isChildOf(this))) {
        Log::warning("SetParent: '" + owner_->name() + "' cannot become a child of its own descendant");
        return;
    }
    // Active state and world values depend on the old parent, so they are read before the link is
    // cut.
    bool wasActive = owner_->activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->worldToLocal().transformPoint(wp);
            localRotation_ = (parent_->rotation().inverse() * wr).normalized();
            Vec3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the
            // parent's scale is 0 cannot be divided and takes the world value as it is.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;
    markDirty();
    // The new parent may differ in active state, so the state from before the move is passed along
    // for comparison.
    owner_->propagateActive(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Resolves one path part per pass: "a/b" finds child "a", then "b" among its children. The first
// child with a matching name is taken, with no return to a later namesake if the rest of the path
// fails.
Transform* Transform::Find(const std::string& nameOrPath) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        size_t slash = nameOrPath.find('/', start);
        std::string part = nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return const_cast<Transform*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Moves this node to the end and keeps the others in order: rotating B in A, B, C gives A, C,
    // B.
    if (it != sib.end()) std::rotate(it, it + 1, sib.end());
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto& sib = parent_->children_;
        return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
    }
    // A node without a parent is counted among the engine's root objects, with 0 as the answer if
    // it is not listed there.
    auto roots = owner_->engine().rootObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == owner_) return static_cast<int>(i);
    return 0;
}

// True at any depth below other, but false for the node itself.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace zantiro
