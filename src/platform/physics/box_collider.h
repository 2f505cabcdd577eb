#pragma once
// A box collider: a box of the given size around the given centre, both in the object's own space (the
// object's scale applies).

#include "platform/physics/collider.h"

namespace nm {

class BoxCollider : public Collider {
public:
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);

  Bounds bounds() const override;

protected:
  LocalBox localBox() const override { return {center_, size_}; }

private:
  Vector3 center_{};
  Vector3 size_{1, 1, 1};
};

}  // namespace nm
