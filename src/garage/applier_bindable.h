#pragma once
// The base of garage items that act on the car on show (the upgrade items). When a car's applier is
// enabled it hands the car's KB_ModApplier to every active one in the scene.

#include "platform/core/component.h"

namespace nm {

class KB_ModApplier;

class ApplierBindable : public Component {
public:
  virtual void bindApplier(KB_ModApplier& applier) = 0;
};

}  // namespace nm
