#pragma once
// Two runs of the same players with the same draws, one on each of two contents or policies, set side by
// side: each figure's medians, their difference and its interval (a paired bootstrap over the players).

#include <string>

#include <nlohmann/json.hpp>

#include "sim_result.h"

namespace nm::app::sim {

// compare.json's content. Throws std::runtime_error when the runs are not of the same players, sessions
// and seed.
nlohmann::json compareRuns(const PartialResult& a, const PartialResult& b, const std::string& nameA,
                           const std::string& nameB);

// compare.md's content; chart is the PNG file name to link, empty when it could not be drawn.
std::string renderCompare(const nlohmann::json& comparison, const std::string& chart);

}  // namespace nm::app::sim
