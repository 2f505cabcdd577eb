/*
 * Gives the starting balances behind a stored flag, which is written last, after both balances are
 * set.
 */
#include "menu/tq_ilk_acilis.h"

#include "foundation/prefs_keys.h"
#include "platform/settings/prefs.h"

namespace nm {

void TQ_IlkAcilis::start() {
  if (Prefs::getInt(keys::kIlkAcilis, 0) != 0) return;
  Prefs::setInt(keys::kCurrency, kStartingCurrency);
  Prefs::setInt(keys::kToken, kStartingTokens);
  Prefs::setInt(keys::kIlkAcilis, 1);
}

}  // namespace nm
