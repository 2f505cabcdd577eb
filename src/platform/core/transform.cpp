/*
 * Turns stored local values into world values and back by walking the parent chain, and maintains
 * the order of siblings. World setters convert their argument into the parent's space and pass it
 * to the local setters, which count a change only when the stored bits differ. A transform with a
 * parent is listed in that parent's children_, one without in the engine's root list, so the
 * sibling methods first pick the list. No world value is cached: reading one costs a walk up to
 * the root.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

namespace {
// A scale of 0 cannot be undone, so such an axis yields 0 instead of infinity, which would
// otherwise spread into positions computed from it.
float safeInverse(float v) { return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f; }
// Bit for bit, as a value read back must be: -0 differs from 0.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(Vector3 a, Vector3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(Quaternion a, Quaternion b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w); }
}  // namespace

// Setting the value a transform already holds is no change: whoever watches the counts has nothing to do.
void Transform::setLocalPosition(Vector3 p) {
  if (same(p, localPosition_)) return;
  localPosition_ = p;
  ++changes_;
  ++anyChanges_;
}

void Transform::setLocalRotation(Quaternion q) {
  const Quaternion normalized = q.normalized();
  // Compared after normalizing because the stored rotation is normalized; testing the raw argument
  // would count a change for a longer quaternion that ends up as the same value.
  if (same(normalized, localRotation_)) return;
  localRotation_ = normalized;
  ++changes_;
  ++anyChanges_;
}

void Transform::setLocalScale(Vector3 s) {
  if (same(s, localScale_)) return;
  localScale_ = s;
  ++changes_;
  ++anyChanges_;
}

// Scales, rotates, then moves, and lets the parent repeat this with the result. With scale 2, no
// rotation and position (1, 0, 0), the local point (3, 0, 0) becomes (7, 0, 0) in the parent's
// space.
Vector3 Transform::transformPoint(Vector3 local) const {
  const Vector3 inParent = localPosition_ + localRotation_ * Vector3::scale(localScale_, local);
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in the opposite order, starting from the outermost ancestor: (7, 0, 0) in
// the example there gives (7 - 1) / 2 = 3 on x again. An axis with zero scale comes back as 0.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  const Vector3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  const Vector3 unrotated = inverse(localRotation_) * (inParent - localPosition_);
  return {unrotated.x * safeInverse(localScale_.x), unrotated.y * safeInverse(localScale_.y),
          unrotated.z * safeInverse(localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vector3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// The world rotation is parent * local, so the local one is the parent's inverse times q;
// quaternion products do not commute, and the factors must keep this order.
void Transform::setRotation(Quaternion q) { setLocalRotation(parent_ ? inverse(parent_->rotation()) * q : q); }

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies axis by axis and ignores rotations, so it is only approximate below a rotated child
// of an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::translate(Vector3 delta, Space space) {
  // In Self space the delta is rotated but not scaled, so its length is in world units whatever
  // the scale.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vector3 eulerDegrees, Space space) {
  const Quaternion turn = Quaternion::euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left, as below, about the
    // world's.
    setLocalRotation(localRotation_ * turn);
  } else {
    setRotation(turn * rotation());
  }
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 direction = target - position();
  // Compares a squared length: a target nearer than about 1e-6 units gives no usable direction,
  // and the rotation stays.
  if (direction.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::lookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this transform itself, so it counts as its own child. setParent relies on
  // that to refuse parenting an object to itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) {
    logError("cannot parent \"" + owner_->name() + "\" under its own descendant \"" + parent->owner_->name() + "\"");
    return;
  }
  if (parent && parent->owner_->isAsset() != owner_->isAsset()) {
    logError("cannot parent \"" + owner_->name() + "\" across assets and scene objects");
    return;
  }
  // The world pose has to be read before parent_ changes, since it is derived through the old
  // chain.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  Engine& engine = owner_->engine();
  engine.detachFromParent(*this);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    if (parent->owner_->residence() == Residence::Kept) owner_->residence_ = Residence::Kept;
  } else {
    engine.rootsFor(*owner_).push_back(owner_);
  }
  // Only position and rotation are restored; the local scale is kept, so the world scale can
  // change under a scaled parent.
  if (worldPositionStays) {
    setPosition(worldPosition);
    setRotation(worldRotation);
  }
  // Counted even if no setter ran or found a difference, because a new parent alone can move the
  // world pose.
  ++changes_;
  ++anyChanges_;
  engine.refreshActive(*owner_);
}

Transform& Transform::child(int index) const {
  if (index < 0 || index >= childCount()) {
    throw std::out_of_range("child index " + std::to_string(index) + " of \"" + owner_->name() + "\" is outside 0.." +
                            std::to_string(childCount() - 1));
  }
  return *children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = owner_->engine().rootsFor(*owner_);
  auto it = std::find(roots.begin(), roots.end(), owner_);
  return static_cast<int>(it - roots.begin());
}

// The index applies to the list after the item is taken out, and is clamped to its ends. In A, B,
// C, moving A to 1 gives B, A, C; moving it to 9 gives B, C, A, and -1 puts it first.
void Transform::setSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const auto at = static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, list.size()));
    list.insert(list.begin() + at, item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else {
    move(owner_->engine().rootsFor(*owner_), owner_);
  }
}

void Transform::setAsLastSibling() { setSiblingIndex(parent_ ? childCount() : static_cast<int>(owner_->engine().rootsFor(*owner_).size())); }

// Descends one name at a time and takes the first child that matches, without going back: if two
// children are called "a", "a/b" searches only the first. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : t->children_) {
      if (c->owner_->name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

}  // namespace nm
