#pragma once
// Scenes by build number. A builder creates a scene's objects; the engine runs it inside a scene build, so
// the new components wake only once the whole scene exists.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

class SceneRegistry {
public:
  // A build number registered twice keeps the later builder.
  void add(int buildIndex, std::string name, SceneBuilder builder);
  bool contains(int buildIndex) const { return entry(buildIndex) != nullptr; }
  std::optional<int> buildIndexOf(std::string_view name) const;
  // Empty for an unknown build number.
  std::string nameOf(int buildIndex) const;
  int count() const { return static_cast<int>(entries_.size()); }

private:
  friend class Engine;
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  const Entry* entry(int buildIndex) const;
  std::vector<Entry> entries_;
};

// The state of an asynchronous scene load; progress runs from 0 to 1 over frames and done turns true once
// the new scene has been swapped in.
struct AsyncLoad {
  int buildIndex = -1;
  float progress = 0;
  bool done = false;
};

}  // namespace nm
