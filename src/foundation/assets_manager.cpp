#include "foundation/assets_manager.h"

namespace nm {

Asset AssetsManager::GetAsset(std::string_view path) {
  if (auto it = assetsCache.find(path); it != assetsCache.end()) return it->second;
  Asset asset = Resources::load(path);
  assetsCache.emplace(std::string(path), asset);
  return asset;
}

}  // namespace nm
