// A damaged or edited store must not reach the race: stored tuning outside its sane range is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "command_runner.h"
#include "platform/core/log.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/sqlite_settings_store.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// The two values need different defences: 1e20 is finite, so a finiteness check alone lets it
// through, while NaN makes every ordering comparison false and slips past a test for being too
// small or too large.
TEST(RaceCommand, StoredTuningOfHugeOrNotANumberLeavesDistanceAndPayoutFinite) {
  for (const float bad : {1e20f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    testing::TempDir dir;
    {
      // Written and committed in a block of its own, so this handle is gone before the race opens
      // the same folder.
      auto store = openInstallationSettings(dir.path());
      for (const char* key : {"BTW N1(Clone)_MaximumSpeed", "BTW N1(Clone)_MaximumTorque", "BTW N1(Clone)_MaximumBrake"}) {
        store->setFloat(key, bad);
      }
      store->commit();
    }
    // Capturing starts after the store is prepared, so the log line checked below comes from the
    // race.
    LogCapture log;
    const auto outcome = test::runCommand(app::addRaceCommand, app::AppOptions{.seed = 5, .dataDir = dir.path().string(), .lang = "en"},
                                          {"race", "--mode", "one-way", "--distance", "500", "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto result = nlohmann::json::parse(outcome.out);
    const float km = result.at("km").get<float>();
    EXPECT_TRUE(std::isfinite(km));
    // A loose bound for a race of distance 500: it rejects runaway values without fixing the exact
    // result.
    EXPECT_LT(km, 5);
    EXPECT_GE(result.at("money").get<int>(), 0);
    EXPECT_LT(result.at("money").get<int>(), 100000);
    EXPECT_TRUE(log.contains("BTW N1(Clone)_MaximumTorque")) << "refused with a log line";
  }
}

}  // namespace
}  // namespace nm
