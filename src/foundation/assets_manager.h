#pragma once
// The asset cache: loads each resource path once and keeps what it loaded for the rest of the run. A
// path that names nothing is cached as none. Paths are compared exactly (case-sensitive). An object asset
// whose engine has ended is loaded again by the next engine.

#include <map>
#include <string>
#include <string_view>

#include "foundation/singleton.h"
#include "platform/resources/resources.h"

namespace nm {

class AssetsManager : public Singleton<AssetsManager> {
public:
  Asset GetAsset(std::string_view path);

  // Each test builds its own engine, whose asset objects die with it.
  static void resetForTests() { resetInstance(); }

private:
  friend class Singleton<AssetsManager>;
  AssetsManager() = default;

  std::map<std::string, Asset, std::less<>> assetsCache;
};

}  // namespace nm
