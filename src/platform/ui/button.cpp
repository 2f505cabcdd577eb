/*
 * Gathers click bindings, by operation name or as functions, and hands them to invokeBindings when
 * pressed.
 */
#include "platform/ui/button.h"

#include "platform/ui/ui.h"

namespace nm {

void Button::addOperation(Component& target, std::string operation, OperationArg arg) {
  onClick_.push_back(UiBinding{Handle<Component>(target), std::move(operation), std::move(arg), {}});
}

void Button::addAction(std::function<void()> action) { onClick_.push_back(UiBinding{{}, {}, {}, std::move(action)}); }

bool Button::pressable() const { return interactable_ && isShown(*this); }

bool Button::press() {
  if (!pressable()) return false;
  // Nothing of the button is read after this call, since a binding may have destroyed it.
  invokeBindings(*this, onClick_, "onClick");
  return true;
}

}  // namespace nm
