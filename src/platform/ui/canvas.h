#pragma once
// The root of a user-interface tree. While a canvas is disabled nothing beneath it is shown or can be
// pressed.

#include "platform/core/component.h"

namespace nm {

class Canvas : public Component {};

}  // namespace nm
