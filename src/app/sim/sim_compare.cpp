/*
 * Compares two runs figure by figure: the per-player values of both are computed at the same
 * points in time, matched by name, and reduced to medians, a difference and a bootstrap interval.
 * compareRuns puts this into JSON, which serves as compare.json and as the input of renderCompare
 * and the chart. A null there means that a side has no median or that there is no interval.
 */
#include "sim_compare.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "sim_figures.h"
#include "sim_stats.h"

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// The series are compared at every fourth point of the grid, as the report's table shows them.
constexpr int kSeriesStep = 4;

// Two decimals, and no "-0".
double hundredths(double v) { return std::round(v * 100) / 100 + 0.0; }
// Null stays null rather than becoming zero, so compareCell can print a dash and the chart can
// skip the figure.
Json hundredthsOrNull(const std::optional<double>& v) { return v ? Json(hundredths(*v)) : Json(nullptr); }

// Works on its own copy, so the caller's values keep the order of the players that the paired
// interval depends on.
std::optional<double> medianOf(std::vector<double> values) { return quantileOf(values, 0.5); }

std::string compareCell(const Json& v) {
  if (v.is_null()) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v.get<double>());
  return text;
}

}  // namespace

Json compareRuns(const PartialResult& a, const PartialResult& b, const std::string& nameA, const std::string& nameB) {
  const RunConfig &ca = a.config, &cb = b.config;
  // Content and policy may differ, since they are what is compared. The number of results is
  // checked besides the configured one, because a single shard holds fewer players than its config
  // names.
  if (ca.players != cb.players || ca.sessions != cb.sessions || ca.sessionMinutes != cb.sessionMinutes || ca.seed != cb.seed ||
      a.players.size() != b.players.size()) {
    throw std::runtime_error("the two runs are not of the same players, sessions and seed");
  }
  std::vector<double> times;
  // Side A's grid is used for both sides. The times are part of the figure names, so a separate
  // grid for B would leave its series without partners. The loop starts at kSeriesStep and so
  // skips the start of play.
  const std::vector<double> grid = gridSeconds(a);
  for (std::size_t i = kSeriesStep; i < grid.size(); i += kSeriesStep) times.push_back(grid[i]);
  const std::vector<Figure> figuresA = comparedFigures(a, times);
  const std::vector<Figure> figuresB = comparedFigures(b, times);
  // Built once, so every figure is judged on the same resamples of the players.
  const Resamples noise(a.players.size());
  Json rows = Json::array();
  // Pairs figures by name, not position, as the runs can have different cars or missions; a figure
  // that only one side has gets no row.
  for (const Figure& fa : figuresA) {
    for (const Figure& fb : figuresB) {
      if (fb.name != fa.name) continue;
      const std::optional<double> ma = medianOf(fa.values), mb = medianOf(fb.values);
      if (!ma && !mb) break;  // neither run got there: nothing to compare
      // Where one side never got there the difference has no interval either.
      const Interval interval = ma && mb ? noise.ofDifference(fa.values, fb.values) : Interval{};
      // The difference is taken before rounding: medians of 10.004 and 20.006 show as 10.00 and
      // 20.01, with a difference of 10.00 rather than 10.01.
      rows.push_back({{"figure", fa.name},
                      {"a", hundredthsOrNull(ma)},
                      {"b", hundredthsOrNull(mb)},
                      {"difference", ma && mb ? Json(hundredths(*mb - *ma)) : Json(nullptr)},
                      {"interval", {hundredthsOrNull(interval.low), hundredthsOrNull(interval.high)}}});
      break;
    }
  }
  return {{"a", {{"name", nameA}, {"contentHash", ca.contentHash}, {"policy", ca.policy}}},
          {"b", {{"name", nameB}, {"contentHash", cb.contentHash}, {"policy", cb.policy}}},
          {"players", ca.players},
          {"sessions", ca.sessions},
          {"sessionMinutes", ca.sessionMinutes},
          {"seed", ca.seed},
          {"coverage", Resamples::kLevel},
          {"figures", rows}};
}

std::string renderCompare(const Json& c, const std::string& chart) {
  std::ostringstream md;
  // Adding 0.5 rounds the percentage instead of cutting it: 0.29 * 100 is slightly below 29 in
  // floating point and would print as 28.
  md << "# Compare\n\nA: " << c.at("a").at("name").get<std::string>() << " (content " << c.at("a").at("contentHash").get<std::string>()
     << ")\nB: " << c.at("b").at("name").get<std::string>() << " (content " << c.at("b").at("contentHash").get<std::string>()
     << ")\n\nThe same " << c.at("players").get<int>() << " players, " << c.at("sessions").get<int>() << " sessions of "
     << c.at("sessionMinutes").get<double>() << " minutes, seed " << c.at("seed").get<std::uint64_t>()
     << ", with the same draws on both sides. Each row is a median over the players; the interval of B - A is "
     << static_cast<int>(c.at("coverage").get<double>() * 100 + 0.5)
     << " % from a paired bootstrap over the players. * marks a difference whose interval leaves out zero.\n\n";
  if (!chart.empty()) md << "![" << chart << "](" << chart << ")\n\n";
  md << "| figure | A | B | B - A | interval |\n|---|---|---|---|---|\n";
  for (const Json& row : c.at("figures")) {
    const Json& interval = row.at("interval");
    // Both bounds must lie strictly on one side of zero: [0.5, 2] is marked, [-1, 3] and [0, 2]
    // are not. The null checks come first because a null cannot be read as a number.
    const bool clear = !interval.at(0).is_null() && !interval.at(1).is_null() &&
                       (interval.at(0).get<double>() > 0 || interval.at(1).get<double>() < 0);
    md << "| " << row.at("figure").get<std::string>() << " | " << compareCell(row.at("a")) << " | " << compareCell(row.at("b")) << " | "
       << compareCell(row.at("difference")) << (clear ? " *" : "") << " | [" << compareCell(interval.at(0)) << ", " << compareCell(interval.at(1))
       << "] |\n";
  }
  return md.str();
}

}  // namespace nm::app::sim
