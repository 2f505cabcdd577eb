#pragma once
// What the garage asks of the menu's showroom controller: the car on show with its applier, and the two
// tuning setters the part shop calls. The showroom controller provides it; garage components find it in
// the scene by this type at the moment of use.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class DV_CarController;
class KB_ModApplier;

class GarageShowroom : public Component {
public:
  // The controller and applier of the car on show, at the showroom's current index; null while none is.
  virtual DV_CarController* carOnShow() const = 0;
  virtual KB_ModApplier* applierOnShow() const = 0;
  // Suspension distances and camber angles of the car on show (x front, y rear), saved with its tuning.
  virtual void SetSusp(Vector2 susp) = 0;
  virtual void SetCamber(Vector2 camber) = 0;
};

}  // namespace nm
