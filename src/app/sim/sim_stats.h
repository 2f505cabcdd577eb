#pragma once
// Quantiles of per-player figures and their noise: a bootstrap over players. A figure holds one value per
// player: a number, kNever (the player never got there; it sorts after every number) or kAbsent (the
// player is not counted, e.g. no longer playing at that time).

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nm::app::sim {

inline constexpr double kNever = std::numeric_limits<double>::infinity();
inline constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// The q-quantile (0..1) of the counted values by linear interpolation between order statistics; none when
// no value is counted or the quantile falls among the nevers. Reorders values.
std::optional<double> quantileOf(std::vector<double>& values, double q);

struct Interval {
  std::optional<double> low, high;  // none: never, or nothing counted
};

// A fixed set of resamples of the players (drawn with replacement), the same for every figure of a run,
// so that one run, its shards merged and a compare of two runs see the same noise.
class Resamples {
public:
  static constexpr int kCount = 200;
  static constexpr double kLevel = 0.9;  // the intervals' coverage

  explicit Resamples(std::size_t players);

  // The interval of the q-quantile of the figure.
  Interval of(const std::vector<double>& figure, double q = 0.5) const;
  // The interval of quantile(b) - quantile(a) for figures of the same players in two runs.
  Interval ofDifference(const std::vector<double>& a, const std::vector<double>& b, double q = 0.5) const;

private:
  std::vector<std::vector<std::uint32_t>> picks_;
};

}  // namespace nm::app::sim
