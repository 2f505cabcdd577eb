#pragma once
// An operation bound to a widget's event, as scene data writes it: a component's operation called by name
// with a fixed argument, or, for bindings made in code, a function.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/operation.h"

namespace nm {

struct UiBinding {
  Handle<Component> target;
  std::string operation;
  OperationArg arg;
  // Runs instead of target/operation when set. Capture handles, not pointers: a copied widget keeps it.
  std::function<void()> action;
};

// Runs the bindings in order, each through engine.guarded on behalf of owner. A target that is gone or has
// no operation of that name logs an error naming the event, and the next binding runs. When dynamicArg is
// given it replaces every binding's own argument (a slider passes its new value).
void invokeBindings(const Component& owner, std::vector<UiBinding> bindings, std::string_view event,
                    const OperationArg* dynamicArg = nullptr);

}  // namespace nm
