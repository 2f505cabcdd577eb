#pragma once
// The showroom camera. Sits on a pivot above the car on show; the main camera is a child of the pivot.
// Turning the pivot orbits the view round the car, the camera's local position sets distance and offset.
// A finger drag turns the view with inertia (free orbit); a named view glides the pivot and the camera
// towards fixed targets for two seconds, during which touches are ignored.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class CameraController : public Component {
public:
  static constexpr float kGlideSeconds = 2;

  // Scene data: fraction of the orbit speed lost per frame, clamped to 0..1 when used.
  float _lerpRate = 0;
  // Orbit speeds in hundredths of a degree per frame, fed by horizontal / vertical finger movement.
  float _xRotation = 0;
  float _yYRotation = 0;
  // Scene data: glide rate of the views; the per-frame fraction is frame time × deger, clamped to 0..1.
  float deger = 0;
  // Scene data: free orbit by touch is allowed.
  bool oynat = false;
  // The last requested view; empty at start.
  std::string anim;
  // Seconds left of the current glide; the free orbit runs while it is below 0.
  float sure = 0;

  // Starts a two-second glide to the named view and drops any orbit inertia. A name outside the view
  // table (compared exactly) glides nothing but still holds touches off for the two seconds.
  void camAnim(std::string_view animName);
  void Oynat(bool o);

  void update() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  struct View;
  static const View* findView(std::string_view name);

  void freeOrbit();
  void applyView(const View& view);
};

}  // namespace nm
