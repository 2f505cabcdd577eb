#pragma once
// A persistent box timer: the last one woken is `instance`, and it keeps its object across scene loads.
// Showing the box does nothing.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class ShowBoxTimer : public Component {
public:
  // The last woken timer; empty until one wakes, and once it is destroyed.
  static ShowBoxTimer* instance() { return slot().get(); }

  void awake() override { slot() = Handle<ShowBoxTimer>(this); }
  void start() override;
  void ShowBox() {}

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  static Handle<ShowBoxTimer>& slot();
};

}  // namespace nm
