#include "foundation/assets_manager.h"

namespace nm {

Asset AssetsManager::GetAsset(std::string_view path) {
  if (auto it = assetsCache.find(path); it != assetsCache.end()) {
    // An object asset dies with the engine that built it; a later engine (a new run) loads it afresh.
    const bool died = it->second.object.ref().index != 0 && !it->second.object;
    if (!died) return it->second;
    it->second = Resources::load(path);
    return it->second;
  }
  Asset asset = Resources::load(path);
  assetsCache.emplace(std::string(path), asset);
  return asset;
}

}  // namespace nm
