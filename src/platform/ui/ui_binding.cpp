/*
 * Turns a widget's event into calls: the binding's function when it has one, otherwise an
 * operation looked up by name on the target component.
 */
#include "platform/ui/ui_binding.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

void invokeBindings(const Component& owner, std::vector<UiBinding> bindings, std::string_view event,
                    const OperationArg* dynamicArg) {
  // A copy: a handler may change the widget's bindings or destroy the widget while they run.
  Engine& engine = owner.engine();
  // Built once, before a handler can rename or destroy the owner.
  const std::string where = std::string(event) + " of \"" + owner.gameObject().name() + "\"";
  for (const UiBinding& binding : bindings) {
    engine.guarded(&owner, where, [&] {
      if (binding.action) {
        binding.action();
        return;
      }
      // Resolved only when its turn comes, as an earlier binding may have destroyed the target.
      Component* target = binding.target.get();
      if (!target) {
        logError(where + ": the component bound to \"" + binding.operation + "\" is gone");
        return;
      }
      if (!target->callOperation(binding.operation, dynamicArg ? *dynamicArg : binding.arg)) {
        logError(where + ": " + target->typeName() + " has no operation \"" + binding.operation + "\"");
      }
    });
  }
}

}  // namespace nm
