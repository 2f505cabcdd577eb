#pragma once
// A marker that scene data puts on sticker objects; it has no behaviour.

#include "platform/core/component.h"

namespace nm {

class stickerKapat : public Component {};

}  // namespace nm
