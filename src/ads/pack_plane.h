#pragma once
// The car-pack offer panel, reached through its scene singleton; the showroom opens it and closes it
// after the all-cars purchase.

#include "foundation/singleton.h"
#include "platform/core/handle.h"

namespace nm {

class PackPlane : public NuvoSingleton<PackPlane> {
public:
  // Scene data: the car-pack offer panel and an ad-free panel.
  Handle<GameObject> pack;
  Handle<GameObject> adfree;

  void ShowPack();
  void HidePack();
  void ShowAdFree();
  void HideAdFree();

  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
