/*
 * Computes quantiles of per-player figures and, by repeating them over 200 fixed redraws of the
 * players, an interval around each. The constructor draws the player indices once; of and
 * ofDifference apply those draws to their figures through statistic, and spreadOf cuts the tails
 * off the results.
 */
#include "sim_stats.h"

#include <algorithm>
#include <cmath>

#include "sim_policy.h"

namespace nm::app::sim {

namespace {

// The resamples' own draws: fixed, so that a report never depends on when or where it was built.
constexpr std::uint64_t kResampleSeed = 0x5EEDB007;

std::optional<double> statistic(const std::vector<double>& figure, const std::vector<std::uint32_t>& picks, double q,
                                std::vector<double>& scratch) {
  scratch.clear();
  for (std::uint32_t i : picks) scratch.push_back(figure[i]);
  return quantileOf(scratch, q);
}

Interval spreadOf(std::vector<double>& statistics) {
  // A level of 0.9 leaves 0.05 on each side, so the interval runs from the 5% to the 95% quantile.
  const double tail = (1 - Resamples::kLevel) / 2;
  const std::optional<double> low = quantileOf(statistics, tail);
  const std::optional<double> high = quantileOf(statistics, 1 - tail);
  return {low, high};
}

}  // namespace

std::optional<double> quantileOf(std::vector<double>& values, double q) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
  if (values.empty()) return std::nullopt;
  // For 10, 20, 30, 40 and q = 0.5, h is 1.5: the result lies halfway between positions 1 and 2,
  // at 25.
  const double h = (static_cast<double>(values.size()) - 1) * q;
  const auto lo = static_cast<std::size_t>(std::floor(h));
  const auto hi = static_cast<std::size_t>(std::ceil(h));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(lo), values.end());
  const double low = values[lo];
  double high = low;
  // nth_element leaves nothing smaller behind lo, so the least value there is the next in order.
  if (hi != lo) high = *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(hi), values.end());
  if (std::isinf(high)) return std::nullopt;
  return low + (h - static_cast<double>(lo)) * (high - low);
}

Resamples::Resamples(std::size_t players) {
  Draws draws(kResampleSeed);
  picks_.resize(kCount);
  // Leaves each pick list empty and keeps the modulo below from dividing by 0.
  if (players == 0) return;
  for (auto& picks : picks_) {
    picks.resize(players);
    for (auto& pick : picks) pick = static_cast<std::uint32_t>(draws.next() % players);
  }
}

Interval Resamples::of(const std::vector<double>& figure, double q) const {
  std::vector<double> statistics, scratch;
  for (const auto& picks : picks_) {
    if (picks.size() != figure.size()) return {};
    // A resample without a quantile counts as never, which pushes the upper end towards none.
    statistics.push_back(statistic(figure, picks, q, scratch).value_or(kNever));
  }
  return spreadOf(statistics);
}

Interval Resamples::ofDifference(const std::vector<double>& a, const std::vector<double>& b, double q) const {
  std::vector<double> statistics, scratch;
  for (const auto& picks : picks_) {
    if (picks.size() != a.size() || a.size() != b.size()) return {};
    // Using the same picks for both figures keeps each player paired with itself across the two
    // runs.
    const std::optional<double> qa = statistic(a, picks, q, scratch);
    const std::optional<double> qb = statistic(b, picks, q, scratch);
    // A resample where either run never got there says nothing about the difference.
    statistics.push_back(qa && qb ? *qb - *qa : kAbsent);
  }
  return spreadOf(statistics);
}

}  // namespace nm::app::sim
