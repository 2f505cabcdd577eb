#pragma once
// The report's charts as PNG files, drawn by gnuplot from data files written beside them. gnuplot runs as
// a child process in the output folder with fixed file names, so no path or text of the run ever becomes
// part of a gnuplot command.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nm::app::sim {

// The data of cars.png, one "x value..." line per point: bars from the 10th percentile to the 90th (or to
// the end of the run where it is censored), medians, and the censored marks at the end of the run; range
// is the gnuplot line that shows every car.
struct CarChart {
  std::string affordableBars, ownedBars, affordableMedians, ownedMedians, censored, range;
};
CarChart carChart(const nlohmann::json& report);

// Writes the charts of report into outDir and returns their file names (relative to outDir). Empty, with
// error set, when gnuplot cannot be run or fails; the report is complete without them.
std::vector<std::string> drawCharts(const nlohmann::json& report, const std::filesystem::path& outDir, std::string& error);
// compare.png of a comparison (sim_compare.h): its file name, or empty with error set.
std::string drawCompareChart(const nlohmann::json& comparison, const std::filesystem::path& outDir, std::string& error);

}  // namespace nm::app::sim
