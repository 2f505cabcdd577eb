#pragma once
// A mesh asset as far as the game sees it: a name and the box around its vertices in its own space.
// Shared between filters through std::shared_ptr<const Mesh>.

#include <string>

#include "platform/core/math.h"

namespace nm {

struct Mesh {
  std::string name;
  Bounds bounds;
};

}  // namespace nm
