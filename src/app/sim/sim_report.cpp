/*
 * Condenses the players' results into one JSON report and renders that report as Markdown.
 * buildReport sums the counters over all players, then takes percentiles of the times at which
 * goals were reached and of the samples along the play time. A goal a player never reached stays
 * an empty optional and is ranked after every reached one, so it still counts in the percentiles.
 * renderMarkdown works from the JSON alone, apart from the chart names and cost text passed in, so
 * the two functions must agree on the member names.
 */
#include "sim_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// Enough points for smooth charts, few enough for a readable table.
constexpr int kGridPoints = 40;

// Report figures keep two decimals: enough for minutes and coins per hour, and stable to read.
double round2(double v) { return std::round(v * 100) / 100; }

// An empty value becomes JSON null, which cell() later prints as a dash, so "never reached" cannot
// be mistaken for 0.
Json orNull(const std::optional<double>& v) { return v ? Json(round2(*v)) : Json(nullptr); }

// Pass one entry per player, empty for those who did not get there, since the share divides by the
// number of entries. If 6 of 10 players reached a goal, the share is 0.6 and the median exists,
// but p90 is null because it falls among the four who did not.
Json spread(const std::vector<std::optional<double>>& values) {
  std::size_t reached = 0;
  for (const auto& v : values) reached += v.has_value();
  return {{"p10", orNull(quantile(values, 0.1))},
          {"median", orNull(quantile(values, 0.5))},
          {"p90", orNull(quantile(values, 0.9))},
          {"share", values.empty() ? 0.0 : round2(static_cast<double>(reached) / static_cast<double>(values.size()))}};
}

std::optional<double> minutes(const std::optional<double>& seconds) {
  return seconds ? std::optional<double>(*seconds / 60) : std::nullopt;
}

// The player's last sample at or before t; the first one when t precedes them all.
const Sample* sampleAt(const PlayerResult& p, double t) {
  if (p.samples.empty()) return nullptr;
  // The binary search needs the samples in ascending order of seconds. With samples at 0, 60 and
  // 120, a t of 60 or 90 gives the one at 60. The pointer returned refers into the player's own
  // vector.
  auto after = std::upper_bound(p.samples.begin(), p.samples.end(), t,
                                [](double time, const Sample& s) { return time < s.seconds; });
  return after == p.samples.begin() ? &p.samples.front() : &*(after - 1);
}

// Samples one field of every player on an even time grid; field maps a Sample to the double to be
// charted. Calls with the same run and endSeconds give arrays of equal length and equal times,
// which lets renderMarkdown read two of them by one index.
template <class Field>
Json series(const PartialResult& run, double endSeconds, Field field) {
  Json out = Json::array();
  // Both ends are included, which makes 41 points: with endSeconds at 1200 they lie 30 seconds
  // apart, from 0 to 1200.
  for (int i = 0; i <= kGridPoints; ++i) {
    const double t = endSeconds * i / kGridPoints;
    std::vector<std::optional<double>> values;
    for (const PlayerResult& p : run.players) {
      // Without this, sampleAt would go on returning a finished player's last sample and flatten
      // the curve. A player whose play time equals t still counts.
      if (p.playSeconds < t) continue;  // percentiles of the players still playing
      if (const Sample* s = sampleAt(p, t)) values.push_back(field(*s));
    }
    out.push_back({{"minutes", round2(t / 60)},
                   {"p10", orNull(quantile(values, 0.1))},
                   {"median", orNull(quantile(values, 0.5))},
                   {"p90", orNull(quantile(values, 0.9))}});
  }
  return out;
}

// Numbers get one decimal here although the report holds two, so whole counts are read with
// get<int>() instead of passing through this function.
std::string cell(const Json& v) {
  if (v.is_null()) return "—";
  if (v.is_number()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v.get<double>());
    return text;
  }
  return v.dump();
}

// Takes a share from 0 to 1, so 0.6 prints as "60 %". The doubled sign in the format stands for a
// single percent sign.
std::string percent(const Json& share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f %%", share.get<double>() * 100);
  return text;
}

}  // namespace

// Interpolates linearly between the two nearest ranks. For 10, 20, 30, 40 and q = 0.5, h is 1.5,
// so the result lies halfway between 20 and 30, at 25. It takes the vector by value because it
// sorts it, and q must lie in 0 to 1 to keep both indexes in range.
std::optional<double> quantile(std::vector<std::optional<double>> values, double q) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
    // Puts empty values last. Two empty ones compare as equivalent, which std::sort needs for a
    // consistent order.
    if (!a || !b) return a.has_value() && !b.has_value();
    return *a < *b;
  });
  const double h = (static_cast<double>(values.size()) - 1) * q;
  const auto lo = static_cast<std::size_t>(std::floor(h));
  const auto hi = static_cast<std::size_t>(std::ceil(h));
  // Checking the upper rank is enough: empty values sort last, so if it holds a value the lower
  // one does too. There is no interpolating towards a goal that was never reached.
  if (!values[hi]) return std::nullopt;
  return *values[lo] + (h - static_cast<double>(lo)) * (*values[hi] - *values[lo]);
}

// Totals are gathered first because the hourly rates divide by the play time of all players
// together, not by an average of each player's own rate.
Json buildReport(const PartialResult& run) {
  const RunConfig& c = run.config;
  double playSeconds = 0;
  int races = 0, failed = 0;
  std::map<std::string, int> skills, kinds, unavailable, failures;
  std::map<std::string, std::int64_t> income, spending;
  for (const PlayerResult& p : run.players) {
    playSeconds += p.playSeconds;
    races += p.races;
    failed += p.failedRaces;
    ++skills[p.skill];
    for (const auto& [k, n] : p.racesByKind) kinds[k] += n;
    for (const auto& [k, n] : p.unavailable) unavailable[k] += n;
    for (const auto& [k, n] : p.failures) failures[k] += n;
    for (const auto& [k, n] : p.income) income[k] += n;
    for (const auto& [k, n] : p.spending) spending[k] += n;
  }
  const double hours = playSeconds / 3600;

  Json cars = Json::array();
  for (std::size_t i = 0; i < c.carNames.size(); ++i) {
    std::vector<std::optional<double>> affordable, bought;
    for (const PlayerResult& p : run.players) {
      // A player whose list is shorter than the catalogue counts as not having reached the car.
      // Skipping that player would shrink the divisor and raise the share.
      affordable.push_back(i < p.carAffordable.size() ? minutes(p.carAffordable[i]) : std::nullopt);
      bought.push_back(i < p.carBought.size() ? minutes(p.carBought[i]) : std::nullopt);
    }
    // Names, prices and coin flags are parallel lists read by the same index, so the prices and
    // flags must be at least as long as the names.
    cars.push_back({{"index", i},
                    {"name", c.carNames[i]},
                    {"price", c.carPrices[i]},
                    {"coinBought", static_cast<bool>(c.coinCars[i])},
                    {"affordable", spread(affordable)},
                    {"bought", spread(bought)}});
  }

  Json career = Json::array();
  // The first player's list sets how many missions are reported; other players' shorter lists are
  // filled with empty values and longer ones are cut off.
  const std::size_t missions = run.players.empty() ? 0 : run.players.front().missionWon.size();
  for (std::size_t m = 0; m < missions; ++m) {
    std::vector<std::optional<double>> won;
    for (const PlayerResult& p : run.players) won.push_back(m < p.missionWon.size() ? minutes(p.missionWon[m]) : std::nullopt);
    career.push_back({{"mission", m}, {"won", spread(won)}});
  }

  Json perHour = Json::object();
  // Walks the fixed list of sources, so one that earned nothing still appears with 0, and the map
  // lookup supplies that zero. Income under a name outside the list does not reach the report. The
  // test on hours avoids dividing by zero when nobody played.
  for (const std::string& source : incomeSources()) perHour[source] = hours > 0 ? round2(static_cast<double>(income[source]) / hours) : 0.0;
  Json spentPerHour = Json::object();
  // Unlike income, only kinds of spending that some player recorded get an entry.
  for (const auto& [kind, coins] : spending) spentPerHour[kind] = hours > 0 ? round2(static_cast<double>(coins) / hours) : 0.0;

  // The series run to the median play time, so that every point speaks for at least half the players.
  std::vector<std::optional<double>> played;
  for (const PlayerResult& p : run.players) played.push_back(p.playSeconds);
  // For play times of 600, 1200 and 1800 seconds the series end at 1200, where two of the three
  // still count. Without players the end is 0, and each point holds nulls.
  const double endSeconds = quantile(played, 0.5).value_or(0);
  // renderMarkdown fetches these members with at(), which throws on a missing name, so a rename
  // has to be made in both places. The balance and careerProgress series are not used by the
  // Markdown.
  return {{"run", {{"players", c.players},
                   {"sessions", c.sessions},
                   {"sessionMinutes", c.sessionMinutes},
                   {"seed", c.seed},
                   {"playHours", round2(hours)},
                   {"races", races},
                   {"failedRaces", failed},
                   {"failures", failures},
                   {"racesByKind", kinds},
                   {"skills", skills}}},
          {"cars", cars},
          {"career", career},
          {"incomePerHour", perHour},
          {"spendingPerHour", spentPerHour},
          {"coinsEarned", series(run, endSeconds, [](const Sample& s) { return static_cast<double>(s.earned); })},
          {"balance", series(run, endSeconds, [](const Sample& s) { return static_cast<double>(s.balance); })},
          {"level", series(run, endSeconds, [](const Sample& s) { return static_cast<double>(s.level); })},
          {"careerProgress", series(run, endSeconds, [](const Sample& s) { return static_cast<double>(s.career); })},
          {"actionsUnavailable", unavailable}};
}

// The entries of charts are written as both the alt text and the target of an image, so they must
// be paths that resolve from where the Markdown is stored. An empty cost leaves out its paragraph.
std::string renderMarkdown(const Json& report, const std::vector<std::string>& charts, const std::string& cost) {
  std::ostringstream md;
  const Json& run = report.at("run");
  md << "# Economy report\n\n";
  md << run.at("players").get<int>() << " new players, " << run.at("sessions").get<int>() << " sessions of about "
     << run.at("sessionMinutes").get<double>() << " minutes each, seed " << run.at("seed").get<std::uint64_t>() << ": "
     << cell(run.at("playHours")) << " hours of play, " << run.at("races").get<int>() << " races ("
     << run.at("failedRaces").get<int>() << " did not finish).\n\n";
  md << "Races by kind:";
  for (const auto& [kind, n] : run.at("racesByKind").items()) md << " " << kind << " " << n.get<int>() << ";";
  md << " autopilot skills:";
  for (const auto& [skill, n] : run.at("skills").items()) md << " " << skill << " " << n.get<int>() << ";";
  md << "\n\n";
  if (!run.at("failures").empty()) {
    md << "What stopped races or players:";
    for (const auto& [why, n] : run.at("failures").items()) md << " " << n.get<int>() << " × " << why << ";";
    md << "\n\n";
  }
  if (!cost.empty()) md << cost << "\n\n";
  for (const std::string& chart : charts) md << "![" << chart << "](" << chart << ")\n";
  if (!charts.empty()) md << "\n";

  md << "## Cars\n\nMinutes of play until the balance first covered the car's price, and until the player owned it "
        "(10th percentile, median, 90th percentile; — where fewer players got there). A paid offer is bought through "
        "the rewarded placement, never with coins; its affordability is measured against the catalogue's coin price.\n\n";
  md << "| # | car | price | affordable p10 | median | p90 | share | bought p10 | median | p90 | share |\n";
  md << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Json& car : report.at("cars")) {
    const Json& a = car.at("affordable");
    const Json& b = car.at("bought");
    // Every row must supply the eleven cells the header announces, four of them for each of the
    // two spreads.
    md << "| " << car.at("index").get<int>() << " | " << car.at("name").get<std::string>() << " | "
       << car.at("price").get<int>() << (car.at("coinBought").get<bool>() ? "" : " (paid offer)") << " | "
       << cell(a.at("p10")) << " | " << cell(a.at("median")) << " | " << cell(a.at("p90")) << " | " << percent(a.at("share"))
       << " | " << cell(b.at("p10")) << " | " << cell(b.at("median")) << " | " << cell(b.at("p90")) << " | "
       << percent(b.at("share")) << " |\n";
  }

  md << "\n## Career\n\nMinutes of play until each mission was won, and the share of players who won it.\n\n";
  md << "| mission | won p10 | median | p90 | share |\n|---|---|---|---|---|\n";
  for (const Json& m : report.at("career")) {
    const Json& w = m.at("won");
    // The report counts missions from 0 and the table from 1.
    md << "| " << m.at("mission").get<int>() + 1 << " | " << cell(w.at("p10")) << " | " << cell(w.at("median")) << " | "
       << cell(w.at("p90")) << " | " << percent(w.at("share")) << " |\n";
  }

  md << "\n## Coins per hour of play\n\n| source | coins per hour |\n|---|---|\n";
  // Uses the same list as buildReport, so each lookup finds its member and the rows keep the order
  // of that list.
  for (const std::string& source : incomeSources()) {
    md << "| " << source << " | " << cell(report.at("incomePerHour").at(source)) << " |\n";
  }
  md << "\n| spent on | coins per hour |\n|---|---|\n";
  for (const auto& [kind, v] : report.at("spendingPerHour").items()) md << "| " << kind << " | " << cell(v) << " |\n";

  md << "\n## Level and coins over play time\n\nPercentiles of the players still playing at that time.\n\n| minutes | level p10 | median | p90 | coins earned p10 | median | p90 |\n"
        "|---|---|---|---|---|---|---|\n";
  const Json& level = report.at("level");
  const Json& earned = report.at("coinsEarned");
  // Takes every fourth grid point: indexes 0 to 40 give 11 rows, with the first and last points
  // both included because 40 is a multiple of 4. A different grid size needs this step checked
  // again.
  for (std::size_t i = 0; i < level.size(); i += 4) {
    md << "| " << cell(level[i].at("minutes")) << " | " << cell(level[i].at("p10")) << " | " << cell(level[i].at("median"))
       << " | " << cell(level[i].at("p90")) << " | " << cell(earned[i].at("p10")) << " | " << cell(earned[i].at("median"))
       << " | " << cell(earned[i].at("p90")) << " |\n";
  }

  md << "\n## Actions unavailable\n\n";
  // An empty map gets a sentence of its own, so the section never shows a table without rows.
  if (report.at("actionsUnavailable").empty()) {
    md << "None: every action of the policy found its button.\n";
  } else {
    md << "Actions of the policy whose button is not in this build's scenes; they were skipped.\n\n"
          "| action (button) | attempts |\n|---|---|\n";
    for (const auto& [action, n] : report.at("actionsUnavailable").items()) md << "| " << action << " | " << n.get<int>() << " |\n";
  }
  return md.str();
}

}  // namespace nm::app::sim
