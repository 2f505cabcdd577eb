/*
 * Resolves the effect handle on each call and writes the value straight into the effect's field,
 * unclamped, whether it comes from a direct call or from a binding by name.
 */
#include "menu/effect_control.h"

#include <string>

#include "menu/crisp_effect.h"
#include "platform/core/log.h"

namespace nm {

namespace {

CrispEffect* effectOrWarn(const Handle<CrispEffect>& effect, std::string_view operation) {
  CrispEffect* found = effect.get();
  if (!found) logWarning("effectControl." + std::string(operation) + ": no effect to adjust");
  return found;
}

}  // namespace

void effectControl::Strenght(float a) {
  if (CrispEffect* effect = effectOrWarn(_effect, "Strenght")) effect->_strength = a;
}

void effectControl::Edges(float b) {
  if (CrispEffect* effect = effectOrWarn(_effect, "Edges")) effect->_edges = b;
}

bool effectControl::callOperation(std::string_view name, const OperationArg& arg) {
  if (name != "Strenght" && name != "Edges") return false;
  const float* value = std::get_if<float>(&arg);
  // A known name with the wrong argument type still returns true: the result says the name was
  // recognised, not that a value was set.
  if (!value) {
    logError("effectControl." + std::string(name) + " needs a float argument");
    return true;
  }
  if (name == "Strenght") {
    Strenght(*value);
  } else {
    Edges(*value);
  }
  return true;
}

}  // namespace nm
