#pragma once
// A user-interface button: a tap runs its onClick bindings in order, while it is pressable.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_binding.h"

namespace nm {

class Button : public Component {
public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }

  std::vector<UiBinding>& onClick() { return onClick_; }
  const std::vector<UiBinding>& onClick() const { return onClick_; }
  void addOperation(Component& target, std::string operation, OperationArg arg = {});
  void addAction(std::function<void()> action);

  // Interactable, enabled, on an active object and under no disabled canvas: a tap would reach it.
  bool pressable() const;
  // Runs the bindings as a tap does. A button that is not pressable does nothing and returns false.
  bool press();

private:
  bool interactable_ = true;
  std::vector<UiBinding> onClick_;
};

}  // namespace nm
