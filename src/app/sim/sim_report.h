#pragma once
// The economy report of a complete run: figures computed from the players' records alone, so that one
// run, any number of jobs and merged shards give the same report.json. Times are minutes of play time.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_result.h"

namespace nm::app::sim {

// The q-quantile (0..1) of values by linear interpolation between order statistics; none stands for
// "never" and sorts last, so a quantile that falls among them is none too.
std::optional<double> quantile(std::vector<std::optional<double>> values, double q);

// report.json's content.
nlohmann::json buildReport(const PartialResult& run);

// report.md's content; charts are the PNG file names to link (none when they could not be drawn), cost the
// measured line about what the run cost (empty when unknown).
std::string renderMarkdown(const nlohmann::json& report, const std::vector<std::string>& charts, const std::string& cost);

}  // namespace nm::app::sim
