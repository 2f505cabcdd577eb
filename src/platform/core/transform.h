#pragma once
// A GameObject's place in the hierarchy and in space. Owned by its object; local values are stored, world
// values are derived through the parent chain. Rotations are quaternions; Euler angles are degrees in the
// engine's order (z, then x, then y) and read back in 0..360.

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object_pool.h"

namespace nm {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s);

  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
  Vector3 lossyScale() const;
  void setPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void translate(Vector3 delta, Space space = Space::Self);
  void rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(Vector3 world) const { return inverse(rotation()) * world; }

  // Hierarchy. Children keep their order; the sibling index is the position among the parent's children
  // (or among the scene's roots).
  Transform* parent() const { return parent_; }
  Transform& root();
  // worldPositionStays keeps the world pose, as the engine does by default.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range for an index outside 0..childCount()-1.
  Transform& child(int index) const;
  const object_pool::Vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  bool isChildOf(const Transform& ancestor) const;
  // A child by name, or a path of names separated by '/'; inactive children count. Null when absent.
  Transform* find(std::string_view path) const;

  // Counts every change of this transform's local values; the physics layer reads it to notice teleports.
  std::uint64_t changeCount() const { return changes_; }
  // Counts every change of any transform in the process: unchanged means no world pose moved.
  static std::uint64_t anyChangeCount() { return anyChanges_; }

private:
  friend class Engine;
  friend class GameObject;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  object_pool::Vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  std::uint64_t changes_ = 0;
  inline static std::uint64_t anyChanges_ = 0;
};

}  // namespace nm
