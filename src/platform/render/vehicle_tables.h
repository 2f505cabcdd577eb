#pragma once
// The shape tables of data/models/ read from their JSON text. A table that cannot be read, or an entry
// with a wrong value, is logged with where it is; a bad entry keeps the defaults of what it got wrong.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/vehicle_shapes.h"

namespace nm {

// {"cars": {"<name>": {<BodyProfile's members by name>, "spoiler": "wing", ...}}}; tableKey names the
// member that holds the entries.
std::map<std::string, BodyProfile, std::less<>> readBodyProfiles(std::string_view json, std::string_view tableKey,
                                                                 const std::string& source);

struct RimTable {
  RimStyle stock;
  std::vector<RimStyle> wheels;  // by wheel index
};
// {"stock": {"spokes": 5, "pattern": "spokes"}, "wheels": [...]}.
RimTable readRimTable(std::string_view json, const std::string& source);

}  // namespace nm
