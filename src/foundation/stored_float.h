#pragma once
// Reading the stored floats that the race computes with ("timeAttacktime", "escapeSpeedLimit",
// "TotalDistance"): an edited or damaged store may hold NaN or an infinity, which would spread into the
// race's clock, meter and totals. Such a value is reset to the default where it is read.

#include <string_view>

namespace nm {

// The float at key, or def when it is missing. A non-finite value is replaced by def in the store, with
// one log line, and def is returned.
float storedFiniteFloat(std::string_view key, float def = 0.0f);

}  // namespace nm
