#pragma once
// Operations called by name: messages sent to objects, delayed invocations and button bindings all reach a
// component through Component::callOperation with an optional argument.

#include <string>
#include <variant>

namespace nm {

using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;

}  // namespace nm
