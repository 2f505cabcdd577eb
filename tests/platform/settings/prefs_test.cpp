#include "platform/settings/prefs.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/settings_commit_system.h"

namespace nm {
namespace {

TEST(Prefs, ScopedPrefsInstallsAFreshStoreAndRestoresThePrevious) {
  MemorySettingsStore outer;
  Prefs::install(&outer);
  Prefs::setInt("Currency", 1);
  {
    ScopedPrefs scoped;
    EXPECT_FALSE(Prefs::hasKey("Currency"));
    Prefs::setString("plate", "X");
    EXPECT_EQ(scoped.store().getString("plate"), "X");
  }
  EXPECT_EQ(&Prefs::store(), &outer);
  EXPECT_EQ(Prefs::getInt("Currency"), 1);
  EXPECT_FALSE(Prefs::hasKey("plate"));
  Prefs::install(nullptr);
  EXPECT_NE(&Prefs::store(), &outer);
  Prefs::setFloat("works", 1.0f);
  EXPECT_EQ(Prefs::getFloat("works"), 1.0f);
  Prefs::deleteAll();
}

TEST(SettingsCommitSystem, CommitsTheInstalledStoreAtTheEndOfAFrame) {
  ScopedPrefs prefs;
  Engine engine;
  SettingsCommitSystem system;
  Prefs::setInt("Currency", 3500);
  ASSERT_TRUE(prefs.store().hasPendingWrites());
  system.frameEnded(engine);
  EXPECT_FALSE(prefs.store().hasPendingWrites());
}

}  // namespace
}  // namespace nm
