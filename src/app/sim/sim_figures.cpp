/*
 * Derives figures from the results of a run, mostly as vectors with one value per player.
 * perPlayer is the base: the other functions give it a rule for one player, and put kNever for a
 * moment not reached and kAbsent for a value that does not exist. comparedFigures combines them
 * into the named list that a comparison matches between two runs.
 */
#include "sim_figures.h"

#include <algorithm>
#include <cstdio>

#include "sim_stats.h"

namespace nm::app::sim {

namespace {

// The player's last sample at or before t; the first one when t precedes them all.
const Sample* sampleOf(const PlayerResult& p, double t) {
  // Without samples there is nothing to point at; sampleAt turns the null into kAbsent.
  if (p.samples.empty()) return nullptr;
  // The samples must be in order of time for this search. With samples at 0, 60 and 120 seconds, t
  // = 90 finds the one at 120 and returns the one before it, at 60; t = 60 returns the one at 60
  // itself.
  auto after = std::upper_bound(p.samples.begin(), p.samples.end(), t,
                                [](double time, const Sample& s) { return time < s.seconds; });
  return after == p.samples.begin() ? &p.samples.front() : &*(after - 1);
}

std::string minutesName(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f min", seconds / 60);
  return text;
}

}  // namespace

// A player who never got there still has an entry, so medians count everyone and not only those
// who arrived.
std::vector<double> minutesUntil(const PartialResult& run, const Moment& moment) {
  return perPlayer(run, [&](const PlayerResult& p) {
    const std::optional<double> at = moment(p);
    return at ? *at / 60 : kNever;
  });
}

std::vector<double> sessionsUntil(const PartialResult& run, const Moment& moment) {
  return perPlayer(run, [&](const PlayerResult& p) {
    const std::optional<double> at = moment(p);
    return at ? static_cast<double>(sessionAt(p, *at)) : kNever;
  });
}

// A player who stopped before t counts as absent; the last sample is not carried forward past the
// end of play.
std::vector<double> sampleAt(const PartialResult& run, double t, const std::function<double(const Sample&)>& field) {
  return perPlayer(run, [&](const PlayerResult& p) {
    const Sample* s = p.playSeconds >= t ? sampleOf(p, t) : nullptr;
    return s ? field(*s) : kAbsent;
  });
}

// Keeps the order of run.players and leaves no one out, so the same index means the same player in
// every vector made from one run.
std::vector<double> perPlayer(const PartialResult& run, const std::function<double(const PlayerResult&)>& value) {
  std::vector<double> out;
  out.reserve(run.players.size());
  for (const PlayerResult& p : run.players) out.push_back(value(p));
  return out;
}

// A fraction, not a percentage: 30 of 120 coins give 0.25. A source missing from the player's
// income is a true zero, but with no coins at all there is no share.
double incomeShare(const PlayerResult& p, const std::string& source) {
  std::int64_t total = 0;
  for (const auto& [cause, coins] : p.income) total += coins;
  const auto it = p.income.find(source);
  if (total <= 0) return kAbsent;
  return it == p.income.end() ? 0.0 : static_cast<double>(it->second) / static_cast<double>(total);
}

// The fixed sources come first, whether or not they paid; other causes follow in the order they
// are met, if some player has a nonzero amount from them.
std::vector<std::string> incomeCauses(const PartialResult& run) {
  std::vector<std::string> causes = incomeSources();
  for (const PlayerResult& p : run.players) {
    for (const auto& [cause, coins] : p.income) {
      if (coins != 0 && std::find(causes.begin(), causes.end(), cause) == causes.end()) causes.push_back(cause);
    }
  }
  return causes;
}

// Evenly spaced from zero to the median play time, with kGridPoints + 1 points as both ends are
// included. A run without players gives a grid of zeros.
std::vector<double> gridSeconds(const PartialResult& run) {
  std::vector<double> played = perPlayer(run, [](const PlayerResult& p) { return p.playSeconds; });
  const double end = quantileOf(played, 0.5).value_or(0);
  std::vector<double> grid;
  for (int i = 0; i <= kGridPoints; ++i) grid.push_back(end * i / kGridPoints);
  return grid;
}

// The names are the keys by which compareRuns pairs two runs, so both must be given the same
// seriesSeconds.
std::vector<Figure> comparedFigures(const PartialResult& run, const std::vector<double>& seriesSeconds) {
  std::vector<Figure> out;
  for (double t : seriesSeconds) {
    out.push_back({"coins earned at " + minutesName(t), sampleAt(run, t, [](const Sample& s) { return static_cast<double>(s.earned); })});
  }
  // These figures are taken at the last time only. The check also guards back(), which must not be
  // called on an empty vector.
  if (!seriesSeconds.empty()) {
    const double end = seriesSeconds.back();
    out.push_back({"balance at " + minutesName(end), sampleAt(run, end, [](const Sample& s) { return static_cast<double>(s.balance); })});
    out.push_back({"level at " + minutesName(end), sampleAt(run, end, [](const Sample& s) { return static_cast<double>(s.level); })});
    out.push_back({"missions won at " + minutesName(end), sampleAt(run, end, [](const Sample& s) { return static_cast<double>(s.career); })});
  }
  // 500 coins in 1800 seconds give 1000 per hour; a player without play time has no rate.
  out.push_back({"coins per hour", perPlayer(run, [](const PlayerResult& p) {
                   std::int64_t earned = 0;
                   for (const auto& [cause, coins] : p.income) earned += coins;
                   return p.playSeconds > 0 ? static_cast<double>(earned) * 3600 / p.playSeconds : kAbsent;
                 })});
  for (const std::string& source : incomeSources()) {
    out.push_back({"percent of coins from " + source, perPlayer(run, [&](const PlayerResult& p) { return 100 * incomeShare(p, source); })});
  }
  // Cars are named by their index from 0 and missions from 1. A player whose list is shorter than
  // the index counts as not having got there.
  for (std::size_t car = 0; car < run.config.carNames.size(); ++car) {
    out.push_back({"minutes until car " + std::to_string(car) + " is owned", minutesUntil(run, [car](const PlayerResult& p) {
                     return car < p.carBought.size() ? p.carBought[car] : std::nullopt;
                   })});
  }
  // The first player's list sets the number of missions; the bounds check below covers others with
  // fewer.
  const std::size_t missions = run.players.empty() ? 0 : run.players.front().missions.size();
  for (std::size_t m = 0; m < missions; ++m) {
    out.push_back({"minutes until mission " + std::to_string(m + 1) + " is won", minutesUntil(run, [m](const PlayerResult& p) {
                     return m < p.missions.size() ? p.missions[m].won : std::nullopt;
                   })});
  }
  return out;
}

}  // namespace nm::app::sim
