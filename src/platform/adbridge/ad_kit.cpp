/*
 * Registers a factory under the manager's asset path that creates the asset in whichever engine it
 * is given.
 */
#include "platform/adbridge/ad_kit.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/resources/resources.h"

namespace nm {

void registerAdKit() {
  Resources::registerObject(std::string(kAdManagerAssetPath), [](Engine& engine) -> GameObject& {
    return engine.createAsset(std::string(kAdManagerAssetPath));
  });
}

}  // namespace nm
