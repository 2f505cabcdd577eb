/*
 * Keeps scenes in a vector in order of registration and finds them by linear search; the build
 * number is the unique key, while names may repeat.
 */
#include "platform/core/scene_registry.h"

#include <algorithm>

namespace nm {

void SceneRegistry::add(int buildIndex, std::string name, SceneBuilder builder) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.buildIndex == buildIndex; });
  // Replacing in place keeps the entry's position, and count() does not grow.
  if (it != entries_.end()) {
    *it = Entry{buildIndex, std::move(name), std::move(builder)};
  } else {
    entries_.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
  }
}

// The pointer leads into the vector, so a later add may invalidate it.
const SceneRegistry::Entry* SceneRegistry::entry(int buildIndex) const {
  for (const Entry& e : entries_) {
    if (e.buildIndex == buildIndex) return &e;
  }
  return nullptr;
}

// When scenes share a name, the earliest entry wins.
std::optional<int> SceneRegistry::buildIndexOf(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return e.buildIndex;
  }
  return std::nullopt;
}

std::string SceneRegistry::nameOf(int buildIndex) const {
  const Entry* e = entry(buildIndex);
  return e ? e->name : std::string();
}

}  // namespace nm
