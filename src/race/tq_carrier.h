#pragma once
// Marks the career screen; it has no behaviour.

#include "platform/core/component.h"

namespace nm {

class TQ_Carrier : public Component {};

}  // namespace nm
