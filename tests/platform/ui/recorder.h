#pragma once
// A component that records the operations called on it, for binding tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace nm::testing {

class Recorder : public Component {
public:
  std::vector<std::string> calls;

  bool callOperation(std::string_view name, const OperationArg& arg) override {
    if (name == "Explode") throw std::runtime_error("handler blew up");
    if (name != "Open" && name != "Strength") return false;
    std::string call(name);
    if (const auto* s = std::get_if<std::string>(&arg)) call += "(" + *s + ")";
    if (const auto* f = std::get_if<float>(&arg)) call += "(" + std::to_string(*f) + ")";
    calls.push_back(call);
    return true;
  }
};

}  // namespace nm::testing
