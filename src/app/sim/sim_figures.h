#pragma once
// The per-player figures the report and the compare are made of: one value per player of a run, in the
// players' order (sim_stats.h: kNever, kAbsent).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim_result.h"

namespace nm::app::sim {

using Moment = std::function<std::optional<double>(const PlayerResult&)>;  // play seconds, none if never

// Minutes until the moment, and the session it fell in.
std::vector<double> minutesUntil(const PartialResult& run, const Moment& moment);
std::vector<double> sessionsUntil(const PartialResult& run, const Moment& moment);
// A field of the sample at play seconds t, for the players still playing then.
std::vector<double> sampleAt(const PartialResult& run, double t, const std::function<double(const Sample&)>& field);
// Any per-player number.
std::vector<double> perPlayer(const PartialResult& run, const std::function<double(const PlayerResult&)>& value);
// The player's share (0..1) of all coins earned that came from the source.
double incomeShare(const PlayerResult& player, const std::string& source);

// The causes of income in the report's order: incomeSources(), then any other cause found.
std::vector<std::string> incomeCauses(const PartialResult& run);

// The series' times: kGridPoints + 1 moments up to the median play time, so that every point speaks for
// at least half the players.
inline constexpr int kGridPoints = 40;
std::vector<double> gridSeconds(const PartialResult& run);

struct Figure {
  std::string name;
  std::vector<double> values;
};
// The medians a compare sets side by side, with the series taken at the given times.
std::vector<Figure> comparedFigures(const PartialResult& run, const std::vector<double>& seriesSeconds);

}  // namespace nm::app::sim
