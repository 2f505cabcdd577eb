/*
 * Checks that the component's first start writes the starting balances and a flag to the
 * preferences, and that a start in a later engine leaves the balances alone. Each engine stands
 * for one launch, while ScopedPrefs spans both.
 */
#include "menu/tq_ilk_acilis.h"

#include <gtest/gtest.h>

#include "foundation/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

TEST(TQ_IlkAcilis, GrantsStartingBalancesOncePerInstallation) {
  ScopedPrefs prefs;
  {
    Engine engine;
    engine.createObject("FirstLaunch").addComponent<TQ_IlkAcilis>();
    engine.step(0.02f);
    EXPECT_EQ(Prefs::getInt(keys::kCurrency), 3500);
    EXPECT_EQ(Prefs::getInt(keys::kToken), 2);
    EXPECT_EQ(Prefs::getInt(keys::kIlkAcilis), 1);
  }
  // Values unlike the grant, so a second grant would show.
  Prefs::setInt(keys::kCurrency, 120);
  Prefs::setInt(keys::kToken, 0);
  Engine engine;
  engine.createObject("FirstLaunch").addComponent<TQ_IlkAcilis>();
  engine.step(0.02f);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 120);
  EXPECT_EQ(Prefs::getInt(keys::kToken), 0);
}

TEST(TQ_IlkAcilis, SetsRatherThanAddsOnTheFirstStart) {
  ScopedPrefs prefs;
  Prefs::setInt(keys::kCurrency, 99);
  Engine engine;
  engine.createObject("FirstLaunch").addComponent<TQ_IlkAcilis>();
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 99);  // nothing before the first start
  engine.step(0.02f);
  EXPECT_EQ(Prefs::getInt(keys::kCurrency), 3500);
}

}  // namespace
}  // namespace nm
