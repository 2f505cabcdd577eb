#pragma once
// Keeps its object 150 units ahead of the main camera along the road (+z), on the road's axis.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class Camera;

class rotSabitle : public Component {
public:
  static constexpr float kAhead = 150;
  static constexpr float kPeriodSeconds = 0.1f;

  // Runs bas() at once; bas() then reschedules itself every 0.1 s of scaled time.
  void start() override;
  // Places the object at (0, 0, main camera z + 150) and schedules the next run. Without a main camera the
  // object stays where it is.
  void bas();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  // The main camera last found; looked for again only once it is gone, off or no longer the main one.
  Handle<Camera> camera_;
};

}  // namespace nm
