#pragma once
// An information panel's two labels, for the code that fills them; it has no behaviour of its own.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace nm {

class TQ_infoPanel : public Component {
public:
  // Scene data.
  Handle<Text> title;
  Handle<Text> info;
};

}  // namespace nm
