/*
 * Turns a finished report into PNG charts by way of gnuplot. drawCharts clears old pictures,
 * writes the data files and the plot script into the output folder, runs gnuplot there as a child
 * process and checks that the expected pictures exist. The column order produced by the small text
 * builders has to match the column numbers used in the script. Failures in writing or drawing come
 * back as an empty list plus an error text.
 */
#include "sim_charts.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "sim_result.h"

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// These names must match the "set output" lines of the script: drawCharts deletes them before the
// run and looks for them after it.
const char* const kCharts[] = {"coins.png", "cars.png", "career.png", "income.png", "level.png"};

// A null becomes NaN, the word the script declares as missing data, so gnuplot leaves a gap
// instead of drawing a zero. Other numbers get the stream's default six significant digits:
// 1234567 is written as 1.23457e+06.
std::string value(const Json& v) {
  if (v.is_null()) return "NaN";
  std::ostringstream out;
  out << v.get<double>();
  return out.str();
}

// Columns: 1 minutes, 2 p10, 3 median, 4 p90. The script fills between columns 2 and 4 and draws
// column 3 as the line.
std::string bands(const Json& series) {
  std::ostringstream out;
  for (const Json& point : series) {
    out << value(point.at("minutes")) << ' ' << value(point.at("p10")) << ' ' << value(point.at("median")) << ' '
        << value(point.at("p90")) << '\n';
  }
  return out.str();
}

// Columns: 1 index, 2 to 4 affordable, 5 to 7 bought, both as p10, median, p90. The script shifts
// the two sets by 0.12 either way so that their bars stand side by side.
std::string cars(const Json& report) {
  std::ostringstream out;
  for (const Json& car : report.at("cars")) {
    const Json& a = car.at("affordable");
    const Json& b = car.at("bought");
    out << car.at("index").get<int>() << ' ' << value(a.at("p10")) << ' ' << value(a.at("median")) << ' '
        << value(a.at("p90")) << ' ' << value(b.at("p10")) << ' ' << value(b.at("median")) << ' ' << value(b.at("p90"))
        << '\n';
  }
  return out.str();
}

std::string income(const Json& report) {
  std::ostringstream out;
  int i = 0;
  for (const std::string& source : incomeSources()) {
    // The quotes keep a name with a space, such as "near misses", in one column; without them the
    // value would no longer be column 3.
    out << i++ << " \"" << source << "\" " << value(report.at("incomePerHour").at(source)) << '\n';
  }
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

set output "cars.png"
set title "Play time until each car (median, bars 10th to 90th percentile)"
set xlabel "car (showroom index)"
set ylabel "minutes of play"
set xtics 1
set yrange [0:*]
set offsets 0.5, 0.5, 0, 0
plot "cars.dat" using ($1-0.12):3:2:4 with yerrorbars pt 7 title "affordable", \
     "" using ($1+0.12):6:5:7 with yerrorbars pt 5 title "bought"

set output "income.png"
set title "Coins per hour of play by source"
set xlabel ""
set ylabel "coins per hour"
set style fill solid 0.6
set boxwidth 0.7
set yrange [0:*]
set xtics rotate by -30
plot "income.dat" using 1:3:xtic(2) with boxes notitle
)gp";

// Runs gnuplot on the script in dir; its messages go to gnuplot.log there.
bool runGnuplot(const std::filesystem::path& dir, std::string& error) {
  // Built before the fork, so the child has no memory to allocate before it calls exec.
  const std::string dirText = dir.string();
  const pid_t child = fork();
  if (child < 0) {
    error = "cannot start gnuplot";
    return false;
  }
  if (child == 0) {
    // The child leaves through _exit, not exit, so it does not flush output buffers copied from
    // the parent or run the parent's exit handlers.
    if (chdir(dirText.c_str()) != 0) _exit(126);
    const int log = open("gnuplot.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Without a log file gnuplot still runs and writes to the inherited streams.
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      close(log);
    }
    char* const argv[] = {const_cast<char*>("gnuplot"), const_cast<char*>("charts.gp"), nullptr};
    execvp("gnuplot", argv);
    // Reached only when execvp failed. 127 is the shell's code for a command not found, and the
    // parent turns it into the "not installed" message.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait while gnuplot is still running, so EINTR means wait again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = "gnuplot is not installed (Debian: gnuplot-nox)";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "gnuplot failed; see " + (dir / "gnuplot.log").string();
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> drawCharts(const Json& report, const std::filesystem::path& outDir, std::string& error) {
  try {
    // Old pictures go first, or a chart left by an earlier run would pass the check at the end as
    // a new one. Removing a file that is not there is no error.
    for (const char* chart : kCharts) std::filesystem::remove(outDir / chart);
    writeFile(outDir / "coins.dat", bands(report.at("coinsEarned")));
    writeFile(outDir / "level.dat", bands(report.at("level")));
    writeFile(outDir / "career.dat", bands(report.at("careerProgress")));
    writeFile(outDir / "cars.dat", cars(report));
    writeFile(outDir / "income.dat", income(report));
    writeFile(outDir / "charts.gp", kScript);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  if (!runGnuplot(outDir, error)) return {};
  std::vector<std::string> charts;
  for (const char* chart : kCharts) {
    // A clean exit code alone is not taken as proof: one missing picture makes the whole call
    // report failure, so the caller gets the full set or none.
    if (!std::filesystem::exists(outDir / chart)) {
      error = std::string("gnuplot drew no ") + chart + "; see " + (outDir / "gnuplot.log").string();
      return {};
    }
    charts.emplace_back(chart);
  }
  return charts;
}

}  // namespace nm::app::sim
