/*
 * Condenses the players' records of a run into one JSON report. It first refuses any run with a
 * faulty ledger, then sums counters and coin flows over all players, while other figures take one
 * value per player and are described by quantiles and an interval. One Resamples, sized to the
 * number of players, serves all those intervals. In figures about reaching a moment, NaN leaves a
 * player out of the count and infinity marks one who never got there.
 */
#include "sim_report.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sim_figures.h"
#include "sim_stats.h"

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// Report figures keep two decimals: enough for minutes and coins per hour, and stable to read.
double round2(double v) { return std::round(v * 100) / 100; }

// A missing value becomes null and not 0, so that it cannot be read as a measured zero.
Json roundedOrNull(const std::optional<double>& v) { return v ? Json(round2(*v)) : Json(nullptr); }

// The quantiles are taken from a copy, so the interval still sees the figure in its original
// player order.
Json spreadJson(const std::vector<double>& figure, const Resamples& noise) {
  std::vector<double> values = figure;
  Json out = {{"p10", roundedOrNull(quantileOf(values, 0.1))},
              {"median", roundedOrNull(quantileOf(values, 0.5))},
              {"p90", roundedOrNull(quantileOf(values, 0.9))}};
  const Interval interval = noise.of(figure);
  // Neither element is itself a name and value pair, so the braces build a two-element JSON array,
  // low before high.
  out["interval"] = {roundedOrNull(interval.low), roundedOrNull(interval.high)};
  return out;
}

// A spread of a moment, with the share of the players who reached it.
Json reachedJson(const std::vector<double>& figure, const Resamples& noise) {
  Json out = spreadJson(figure, noise);
  std::size_t reached = 0, counted = 0;
  for (double v : figure) {
    // The values 12, infinity, NaN and 30 give three counted and two reached, a share of 0.67. The
    // share is a fraction of 1, and 0 when nobody counts.
    if (std::isnan(v)) continue;
    ++counted;
    reached += !std::isinf(v);
  }
  out["share"] = counted == 0 ? 0.0 : round2(static_cast<double>(reached) / static_cast<double>(counted));
  return out;
}

Json seriesJson(const PartialResult& run, const std::vector<double>& grid, const Resamples& noise,
                const std::function<double(const Sample&)>& field) {
  Json out = Json::array();
  for (double t : grid) {
    // The grid is in seconds and is sampled in seconds; only the label written to the point is
    // converted to minutes.
    Json point = spreadJson(sampleAt(run, t, field), noise);
    point["minutes"] = round2(t / 60);
    out.push_back(point);
  }
  return out;
}

Json carsJson(const PartialResult& run, const Resamples& noise) {
  const RunConfig& c = run.config;
  Json cars = Json::array();
  // The names decide how many cars are listed. A shorter price or coin list does not fail: such a
  // car is shown at price 0 and as not bought with coins.
  for (std::size_t i = 0; i < c.carNames.size(); ++i) {
    // A player whose record is too short for this car is treated as never having bought it. The
    // index is captured by value because the function is called from within the helpers.
    const Moment bought = [i](const PlayerResult& p) { return i < p.carBought.size() ? p.carBought[i] : std::nullopt; };
    const bool coins = i < c.coinCars.size() && c.coinCars[i];
    cars.push_back({{"index", i},
                    {"name", c.carNames[i]},
                    {"price", i < c.carPrices.size() ? c.carPrices[i] : 0},
                    {"coinBought", coins},
                    // A paid offer is never charged in coins: no affordability to measure.
                    {"affordable", coins ? reachedJson(minutesUntil(run, [i](const PlayerResult& p) {
                                             return i < p.carAffordable.size() ? p.carAffordable[i] : std::nullopt;
                                           }), noise)
                                         : Json(nullptr)},
                    {"bought", reachedJson(minutesUntil(run, bought), noise)},
                    {"boughtSession", reachedJson(sessionsUntil(run, bought), noise)}});
  }
  return cars;
}

// Builds one row per mission and hands back through stall a copy of the row where most players are
// stuck, or null. The first player's record sets the number of missions; extra missions of others
// are ignored and shorter records skipped.
Json careerJson(const PartialResult& run, const Resamples& noise, Json& stall) {
  const std::vector<std::string>& types = run.config.missionTypes;
  const std::size_t missions = run.players.empty() ? 0 : run.players.front().missions.size();
  Json career = Json::array();
  std::vector<int> stuck(missions, 0);
  for (const PlayerResult& p : run.players) {
    for (std::size_t m = 0; m < p.missions.size() && m < missions; ++m) {
      // Only a player's first unwon mission matters. Someone who won missions 0 and 1 and tried 2
      // four times is stuck at 2; with no attempt at 2 yet, they are stuck nowhere.
      if (p.missions[m].won) continue;
      if (p.missions[m].attempts > 0) ++stuck[m];
      break;
    }
  }
  int stallAt = -1;
  for (std::size_t m = 0; m < missions; ++m) {
    int attempts = 0, wins = 0;
    for (const PlayerResult& p : run.players) {
      if (m >= p.missions.size()) continue;
      attempts += p.missions[m].attempts;
      wins += p.missions[m].wins;
    }
    const Moment won = [m](const PlayerResult& p) { return m < p.missions.size() ? p.missions[m].won : std::nullopt; };
    const std::string type = m < types.size() ? types[m] : "";
    career.push_back({{"mission", m},
                      {"type", type},
                      {"attempts", attempts},
                      {"wins", wins},
                      {"winRate", attempts > 0 ? Json(round2(static_cast<double>(wins) / attempts)) : Json(nullptr)},
                      {"stuckPlayers", stuck[m]},
                      {"won", reachedJson(minutesUntil(run, won), noise)},
                      {"wonSession", reachedJson(sessionsUntil(run, won), noise)}});
    // The strict comparison keeps the earliest mission on a tie: counts of 0, 3, 3 stall at
    // mission 1. A mission where nobody is stuck cannot be chosen.
    if (stuck[m] > 0 && (stallAt < 0 || stuck[m] > stuck[static_cast<std::size_t>(stallAt)])) stallAt = static_cast<int>(m);
  }
  stall = stallAt < 0 ? Json(nullptr) : career[static_cast<std::size_t>(stallAt)];
  return career;
}

// The first player whose ledger has an error ends the report with that error as the exception's
// text.
void checkLedgers(const PartialResult& run) {
  for (const PlayerResult& p : run.players) {
    if (const auto error = ledgerError(p)) throw std::runtime_error(*error);
  }
}

}  // namespace

// Replaces each none with kNever so that quantileOf can treat it as an ordinary large value. The
// median of 1, 3 and none is therefore 3.
std::optional<double> quantile(std::vector<std::optional<double>> values, double q) {
  std::vector<double> plain;
  for (const auto& v : values) plain.push_back(v.value_or(kNever));
  return quantileOf(plain, q);
}

Json buildReport(const PartialResult& run) {
  // Must come before any summing, since the "ledger" entry below states that all players balanced
  // without testing again.
  checkLedgers(run);
  const RunConfig& c = run.config;
  const Resamples noise(run.players.size());
  double playSeconds = 0;
  int races = 0, failed = 0, sideSteps = 0;
  std::map<std::string, int> skills, kinds, unavailable, failures;
  std::map<std::string, std::int64_t> income, spending;
  for (const PlayerResult& p : run.players) {
    playSeconds += p.playSeconds;
    races += p.races;
    failed += p.failedRaces;
    sideSteps += p.sideSteps;
    ++skills[p.skill];
    for (const auto& [k, n] : p.racesByKind) kinds[k] += n;
    for (const auto& [k, n] : p.unavailable) unavailable[k] += n;
    for (const auto& [k, n] : p.failures) failures[k] += n;
    for (const auto& [k, n] : p.income) income[k] += n;
    for (const auto& [k, n] : p.spending) spending[k] += n;
  }
  const double hours = playSeconds / 3600;
  // A pooled rate, not an average of the players' rates: 1000 coins in one hour and 9000 in three
  // give 10000 / 4 = 2500, where averaging 1000 and 3000 would give 2000. Without play time the
  // rate is 0.
  const auto perHour = [hours](std::int64_t coins) { return hours > 0 ? round2(static_cast<double>(coins) / hours) : 0.0; };

  Json incomePerHour = Json::object(), shares = Json::object();
  for (const std::string& cause : incomeCauses(run)) {
    // Indexing the map adds a zero for a cause that earned nothing, so each listed cause still
    // appears in the report.
    incomePerHour[cause] = perHour(income[cause]);
    // Taken per player and then spread, so a long-playing player weighs no more here than a short
    // one, unlike in the hourly rates.
    shares[cause] = spreadJson(perPlayer(run, [&](const PlayerResult& p) { return 100 * incomeShare(p, cause); }), noise);
  }
  Json spendingPerHour = Json::object();
  for (const auto& [kind, coins] : spending) spendingPerHour[kind] = perHour(coins);

  // Starts from the known kinds so that they are reported even when no ad of that kind was shown;
  // kinds found only in the records are appended once each.
  std::vector<std::string> adCounts = adKinds();
  for (const PlayerResult& p : run.players) {
    for (const auto& session : p.adsBySession) {
      for (const auto& [kind, n] : session) {
        if (std::find(adCounts.begin(), adCounts.end(), kind) == adCounts.end()) adCounts.push_back(kind);
      }
    }
  }
  Json ads = Json::object();
  for (const std::string& kind : adCounts) {
    ads[kind] = spreadJson(perPlayer(run, [&](const PlayerResult& p) {
                             // A player without sessions has no average and is marked absent,
                             // which also avoids dividing by zero. A session without this kind
                             // does count, as 0: sessions with 3, none and 3 average 2.
                             if (p.adsBySession.empty()) return kAbsent;
                             double sum = 0;
                             for (const auto& session : p.adsBySession) {
                               const auto it = session.find(kind);
                               sum += it == session.end() ? 0 : it->second;
                             }
                             return sum / static_cast<double>(p.adsBySession.size());
                           }), noise);
  }
  Json activity = Json::object();
  for (const std::string& name : activities()) {
    activity[name] = spreadJson(perPlayer(run, [&](const PlayerResult& p) {
                                  const auto it = p.activitySeconds.find(name);
                                  // No entry means no time spent, so the player counts with 0
                                  // minutes and is not left out.
                                  return it == p.activitySeconds.end() ? 0.0 : it->second / 60;
                                }), noise);
  }
  const Moment upgraded = [](const PlayerResult& p) { return p.fullyUpgraded; };

  Json stall;
  // Also fills stall, so it has to run before the report below is put together.
  Json career = careerJson(run, noise, stall);
  const std::vector<double> grid = gridSeconds(run);
  // Counts the records present, whereas "players" under "run" repeats the configured number.
  // Sampling noise shrinks with the square root of the sample, so halving an interval takes about
  // four times the players: 200 would need 800.
  const auto n = static_cast<int>(run.players.size());
  return {{"run", {{"players", c.players},
                   {"sessions", c.sessions},
                   {"sessionMinutes", c.sessionMinutes},
                   {"seed", c.seed},
                   {"contentHash", c.contentHash},
                   {"build", c.build},
                   {"playHours", round2(hours)},
                   {"races", races},
                   {"failedRaces", failed},
                   {"sideSteps", sideSteps},
                   {"failures", failures},
                   {"racesByKind", kinds},
                   {"skills", skills}}},
          // The ledgers were checked above; a report exists only when every one balanced.
          {"ledger", {{"players", n}, {"balanced", n}}},
          {"noise", {{"coverage", Resamples::kLevel}, {"resamples", Resamples::kCount}, {"playersToHalve", 4 * n}}},
          {"cars", carsJson(run, noise)},
          {"career", career},
          {"stall", stall},
          {"incomePerHour", incomePerHour},
          {"spendingPerHour", spendingPerHour},
          {"incomeShare", shares},
          {"adsPerSession", ads},
          {"activityMinutes", activity},
          {"fullyUpgraded", {{"minutes", reachedJson(minutesUntil(run, upgraded), noise)},
                             {"sessions", reachedJson(sessionsUntil(run, upgraded), noise)}}},
          {"nothingToBuyMinutes", spreadJson(perPlayer(run, [](const PlayerResult& p) { return p.nothingToBuySeconds / 60; }), noise)},
          {"coinsEarned", seriesJson(run, grid, noise, [](const Sample& s) { return static_cast<double>(s.earned); })},
          {"balance", seriesJson(run, grid, noise, [](const Sample& s) { return static_cast<double>(s.balance); })},
          {"level", seriesJson(run, grid, noise, [](const Sample& s) { return static_cast<double>(s.level); })},
          {"careerProgress", seriesJson(run, grid, noise, [](const Sample& s) { return static_cast<double>(s.career); })},
          {"actionsUnavailable", unavailable}};
}

}  // namespace nm::app::sim
