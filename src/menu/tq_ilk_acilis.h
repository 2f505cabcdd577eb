#pragma once
// The first-launch grant: on the first start of an installation the balances are set to the starting
// coins and tokens, once.

#include "platform/core/component.h"

namespace nm {

class TQ_IlkAcilis : public Component {
public:
  static constexpr int kStartingCurrency = 3500;
  static constexpr int kStartingTokens = 2;

  // Sets (not adds) the balances while "ilkAcilis" is 0, then marks the grant as given.
  void start() override;
};

}  // namespace nm
