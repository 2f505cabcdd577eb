#pragma once
// A marker that scenes may carry for cloud messages; it has no behaviour.

#include "platform/core/component.h"

namespace nm {

class TQ_CloudMessageManagement : public Component {};

}  // namespace nm
