/*
 * Turns the JSON of a report or a comparison into PNG charts: plain data files and a fixed script
 * are written into the output folder, and gnuplot runs there as a child process. A null in the
 * JSON becomes NaN or leaves its row or mark out. The order matters: old PNGs are deleted, data
 * and script are written, gnuplot runs, and only then are the PNGs looked for, so a returned name
 * stands for a file drawn by this call. The drawing functions hand failures back through error and
 * an empty result.
 */
#include "sim_charts.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <sstream>

#include "sim_result.h"

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// Deleted before the run and looked for after it, so each name must match a "set output" line of
// kScript; a name without one makes drawCharts fail.
const char* const kCharts[] = {"coins.png", "balance.png", "cars.png", "career.png", "income.png", "level.png"};

// Affordable to the left of the car's index, owned to the right.
constexpr double kCarOffset = 0.12;

// NaN is the text the scripts declare as missing data, so a null leaves a gap instead of a point
// at zero. The stream keeps its default six significant digits: 1234567 is written as 1.23457e+06.
std::string value(const Json& v) {
  if (v.is_null()) return "NaN";
  std::ostringstream out;
  out << v.get<double>();
  return out.str();
}

// The column order is what the scripts rely on: 1:2:4 fills the band between p10 and p90, and 1:3
// draws the median line.
std::string bands(const Json& series) {
  std::ostringstream out;
  for (const Json& point : series) {
    out << value(point.at("minutes")) << ' ' << value(point.at("p10")) << ' ' << value(point.at("median")) << ' '
        << value(point.at("p90")) << '\n';
  }
  return out.str();
}

// gnuplot warns of an empty data file and draws the rest.
std::string orEmptyRow(const std::string& rows) { return rows.empty() ? "NaN NaN NaN\n" : rows; }

}  // namespace

// Index 0 of bars and medians collects the "affordable" rows and index 1 the "bought" ones, in
// step with side. Files that would be empty get a NaN row from orEmptyRow.
CarChart carChart(const Json& report) {
  const Json& run = report.at("run");
  // The end of the run in minutes, where censored bars stop: 3 sessions of 15 minutes give 45.
  const double top = run.at("sessions").get<double>() * run.at("sessionMinutes").get<double>();
  std::ostringstream bars[2], medians[2], censored;
  for (const Json& car : report.at("cars")) {
    const int index = car.at("index").get<int>();
    int side = 0;
    for (const char* measure : {"affordable", "bought"}) {
      const Json& s = car.at(measure);
      // The two measures of a car stand side by side: car 2 has its affordable bar at 1.88 and its
      // owned bar at 2.12.
      const double x = index + (side == 0 ? -kCarOffset : kCarOffset);
      // What exists is drawn: a bar from the 10th percentile up to the 90th, or up to the end of the run
      // where fewer players got that far, which is marked there as censored.
      if (s.is_null()) {
        // side must advance on this path too, or a car without "affordable" data would have its
        // "bought" row drawn as affordable.
        ++side;
        continue;
      }
      const bool cut = s.at("p90").is_null();
      // Without a 10th percentile there is no bar to start, but the censored mark below is still
      // written. For car 2, a p10 of 12 and a null p90 in a 45 minute run give the row "1.88 12
      // 45".
      if (!s.at("p10").is_null()) {
        bars[side] << x << ' ' << value(s.at("p10")) << ' ' << (cut ? top : s.at("p90").get<double>()) << '\n';
      }
      if (!s.at("median").is_null()) medians[side] << x << ' ' << value(s.at("median")) << '\n';
      if (cut) censored << x << ' ' << top << '\n';
      ++side;
    }
  }
  std::ostringstream range;
  // Half a unit is left on either side, so 6 cars give [-0.5:5.5]. Fixing the range keeps cars
  // without any row on the axis, where autoscaling would drop them at the ends.
  range << "set xrange [-0.5:" << static_cast<double>(report.at("cars").size()) - 0.5 << "]\n";
  return {orEmptyRow(bars[0].str()), orEmptyRow(bars[1].str()), orEmptyRow(medians[0].str()),
          orEmptyRow(medians[1].str()), orEmptyRow(censored.str()), range.str()};
}

namespace {

// One row per source: a running number for the bar's place, the quoted name that xtic(2) uses as
// its label, and the rate as column 3.
std::string income(const Json& report) {
  std::ostringstream out;
  int i = 0;
  for (const auto& [source, rate] : report.at("incomePerHour").items()) out << i++ << " \"" << source << "\" " << value(rate) << '\n';
  return out.str();
}

// Fixed text: only the data file names below appear in it.
constexpr const char* kScript = R"gp(set terminal pngcairo size 900,540 font "sans,10"
set datafile missing "NaN"
set grid
set key top left
set style fill transparent solid 0.25 noborder

set output "coins.png"
set title "Coins earned over play time"
set xlabel "minutes of play"
set ylabel "coins earned"
plot "coins.dat" using 1:2:4 with filledcurves title "10th to 90th percentile", \
     "" using 1:3 with lines lw 2 title "median"

set output "level.png"
set title "Experience level over play time"
set ylabel "level"
plot "level.dat" using 1:2:4 with filledcurves title "10th to 90th percentile", \
     "" using 1:3 with lines lw 2 title "median"

set output "career.png"
set title "Career progress over play time"
set ylabel "missions completed"
plot "career.dat" using 1:2:4 with filledcurves title "10th to 90th percentile", \
     "" using 1:3 with lines lw 2 title "median"

set output "balance.png"
set title "Coin balance over play time"
set ylabel "coins held"
plot "balance.dat" using 1:2:4 with filledcurves title "10th to 90th percentile", \
     "" using 1:3 with lines lw 2 title "median"

set output "cars.png"
set title "Play time until each car (median, bars 10th to 90th percentile)"
set xlabel "car (showroom index)"
set ylabel "minutes of play"
set xtics 1
set yrange [0:*]
load "cars-range.gp"
set key center right box opaque
plot "cars-affordable.dat" using 1:2:(0):($3-$2) with vectors nohead lw 2 lc 1 title "affordable", \
     "cars-affordable-median.dat" using 1:2 with points pt 7 lc 1 notitle, \
     "cars-owned.dat" using 1:2:(0):($3-$2) with vectors nohead lw 2 lc 2 title "owned", \
     "cars-owned-median.dat" using 1:2 with points pt 5 lc 2 notitle, \
     "cars-censored.dat" using 1:2 with points pt 9 ps 1.5 lc 7 title "beyond the run (censored)"

set output "income.png"
set autoscale x
set key top left nobox noopaque
set title "Coins per hour of play by source"
set xlabel ""
set ylabel "coins per hour"
set style fill solid 0.6
set boxwidth 0.7
set yrange [0:*]
set xtics rotate by -30
plot "income.dat" using 1:3:xtic(2) with boxes notitle
)gp";

// Fixed text, as above.
constexpr const char* kCompareScript = R"gp(set terminal pngcairo size 900,900 font "sans,9"
set datafile missing "NaN"
set grid x
set output "compare.png"
set title "B against A: difference of each median, percent of A's (bars: interval)"
set xlabel "percent of A's median"
set yrange [*:*] reverse
set offsets 0, 0, 1, 1
set ytics scale 0
set key off
set arrow from 0, graph 0 to 0, graph 1 nohead lc rgb "black"
plot "compare.dat" using 2:1:3:4:ytic(5) with xerrorbars pt 7 lc 1
)gp";

// Rows of compare.png: the figures whose A median is not zero, as percentages of it.
std::string compareRows(const Json& comparison) {
  // Stays empty when no figure qualifies, which drawCompareChart takes as the sign that there is
  // nothing to draw.
  std::ostringstream out;
  // Counts only the rows written, so skipped figures leave no gaps on the y axis.
  int row = 0;
  for (const Json& figure : comparison.at("figures")) {
    const Json &a = figure.at("a"), &d = figure.at("difference"), &interval = figure.at("interval");
    // A zero median has no percentage, and a missing bound would leave the error bar without an
    // end.
    if (a.is_null() || d.is_null() || interval.at(0).is_null() || interval.at(1).is_null() || a.get<double>() == 0) continue;
    // The absolute value keeps the sign of the difference. An A median of 200 gives a scale of
    // 0.5, so a difference of -10 with the interval -30 to 10 is drawn as -5 with bars from -15 to
    // 5.
    const double scale = 100 / std::abs(a.get<double>());
    out << row++ << ' ' << d.get<double>() * scale << ' ' << interval.at(0).get<double>() * scale << ' '
        << interval.at(1).get<double>() * scale << " \"" << figure.at("figure").get<std::string>() << "\"\n";
  }
  return out.str();
}

// Runs gnuplot on the script in dir; its messages go to gnuplot.log there.
bool runGnuplot(const std::filesystem::path& dir, const char* script, std::string& error) {
  // Made before fork, so the child need not allocate for it: in a process with threads, only
  // async-signal-safe calls are allowed between fork and exec.
  const std::string dirText = dir.string();
  const pid_t child = fork();
  if (child < 0) {
    error = "cannot start gnuplot";
    return false;
  }
  if (child == 0) {
    // Done in the child, so the caller's working directory stays as it is. _exit skips the exit
    // handlers and stream buffers copied from the parent, which would otherwise run or be flushed
    // twice.
    if (chdir(dirText.c_str()) != 0) _exit(126);
    // Opened after chdir, so the relative name lands in dir. If it cannot be opened, gnuplot keeps
    // the inherited output streams.
    const int log = open("gnuplot.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      close(log);
    }
    char* const argv[] = {const_cast<char*>("gnuplot"), const_cast<char*>(script), nullptr};
    // Returns only on failure; the 127 below is the shell's code for a command not found, which
    // the parent tests for.
    execvp("gnuplot", argv);
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means waiting again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = "gnuplot is not installed (Debian: gnuplot-nox)";
    return false;
  }
  // Covers a gnuplot killed by a signal as well as one that exits with an error.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "gnuplot failed; see " + (dir / "gnuplot.log").string();
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> drawCharts(const Json& report, const std::filesystem::path& outDir, std::string& error) {
  try {
    // A PNG left from an earlier run would pass the existence check below. Removing a file that is
    // not there is no error.
    for (const char* chart : kCharts) std::filesystem::remove(outDir / chart);
    writeFile(outDir / "coins.dat", bands(report.at("coinsEarned")));
    writeFile(outDir / "balance.dat", bands(report.at("balance")));
    writeFile(outDir / "level.dat", bands(report.at("level")));
    writeFile(outDir / "career.dat", bands(report.at("careerProgress")));
    const CarChart cars = carChart(report);
    writeFile(outDir / "cars-affordable.dat", cars.affordableBars);
    writeFile(outDir / "cars-owned.dat", cars.ownedBars);
    writeFile(outDir / "cars-affordable-median.dat", cars.affordableMedians);
    writeFile(outDir / "cars-owned-median.dat", cars.ownedMedians);
    writeFile(outDir / "cars-censored.dat", cars.censored);
    // The script loads this file, so the one setting that depends on the number of cars stays out
    // of the fixed text.
    writeFile(outDir / "cars-range.gp", cars.range);
    writeFile(outDir / "income.dat", income(report));
    writeFile(outDir / "charts.gp", kScript);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  if (!runGnuplot(outDir, "charts.gp", error)) return {};
  std::vector<std::string> charts;
  // An exit status of zero does not prove that each file was drawn. One missing chart empties the
  // whole result, so the caller gets the full set or nothing.
  for (const char* chart : kCharts) {
    if (!std::filesystem::exists(outDir / chart)) {
      error = std::string("gnuplot drew no ") + chart + "; see " + (outDir / "gnuplot.log").string();
      return {};
    }
    charts.emplace_back(chart);
  }
  return charts;
}

std::string drawCompareChart(const Json& comparison, const std::filesystem::path& outDir, std::string& error) {
  try {
    // Removed before the rows are checked, so no older chart stays beside a comparison that has
    // nothing to draw.
    std::filesystem::remove(outDir / "compare.png");
    const std::string rows = compareRows(comparison);
    if (rows.empty()) {
      error = "no figure has a median to compare";
      return {};
    }
    writeFile(outDir / "compare.dat", rows);
    writeFile(outDir / "compare.gp", kCompareScript);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  if (!runGnuplot(outDir, "compare.gp", error)) return {};
  if (!std::filesystem::exists(outDir / "compare.png")) {
    error = "gnuplot drew no compare.png; see " + (outDir / "gnuplot.log").string();
    return {};
  }
  return "compare.png";
}

}  // namespace nm::app::sim
