#pragma once
// The scene's controls for the sharpening effect: each sets one parameter of the effect.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class CrispEffect;

class effectControl : public Component {
public:
  // Scene data: the effect it adjusts. Without it the operations log a warning and do nothing.
  Handle<CrispEffect> _effect;

  void Strenght(float a);
  void Edges(float b);

  // "Strenght" and "Edges" take a float (a slider's value).
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
