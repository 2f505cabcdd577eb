/*
 * Keeps one process-wide pointer to the store in use, never null, and a count of live holds that
 * tells whether commits must wait.
 */
#include "platform/settings/prefs.h"

namespace nm {
namespace {

SettingsStore& builtInStore() {
  static MemorySettingsStore store;
  return store;
}

SettingsStore*& installed() {
  static SettingsStore* store = &builtInStore();
  return store;
}

int holds = 0;

}  // namespace

Prefs::CommitHold::CommitHold() { ++holds; }

Prefs::CommitHold::~CommitHold() {
  // A moved-from hold no longer counts, so the count drops once per hold.
  if (held_) --holds;
}

bool Prefs::commitsHeld() { return holds > 0; }

void Prefs::install(SettingsStore* store) { installed() = store ? store : &builtInStore(); }

SettingsStore& Prefs::store() { return *installed(); }

ScopedPrefs::ScopedPrefs() : previous_(&Prefs::store()) { Prefs::install(&store_); }

ScopedPrefs::~ScopedPrefs() { Prefs::install(previous_); }

}  // namespace nm
