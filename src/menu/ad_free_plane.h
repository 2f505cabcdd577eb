#pragma once
// The ad-free offer panel, reached through its scene singleton. The purchase itself belongs to the ads
// layer; this holds what the showroom needs: showing and hiding the offer.

#include "foundation/singleton.h"
#include "platform/core/handle.h"

namespace nm {

class AdFreePlane : public NuvoSingleton<AdFreePlane> {
public:
  // Scene data: the offer panel.
  Handle<GameObject> adfree;

  void ShowAdFree();
  void HideAdFree();

  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
