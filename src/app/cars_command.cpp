// nearmiss cars: measures every catalogue car on a flat test track, stock and at full upgrades.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "car_figures.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"

namespace nm::app {

namespace {

struct CarsOptions {
  // The option's validator starts at 0, so -1 can only mean that --car was not given.
  int car = -1;  // -1: every car
  bool json = false;
};

nlohmann::json toJson(const CarFigures& f) {
  // A negative time means there is no figure. It becomes null here and "-" in the table, so it
  // cannot be mistaken for a very quick car.
  auto orNull = [](float seconds) { return seconds < 0 ? nlohmann::json() : nlohmann::json(seconds); };
  return {{"index", f.index},          {"name", f.name},
          {"price", f.price},          {"currency", f.coinPrice ? "coins" : "yuan"},
          {"upgraded", f.upgraded},    {"ratedSpeed", f.ratedSpeed},
          {"zeroTo100", orNull(f.zeroTo100)}, {"zeroTo200", orNull(f.zeroTo200)},
          {"topSpeed", f.topSpeed},    {"stop100", f.stop100},
          {"peakDeceleration", f.peakDeceleration}, {"lateralGrip", f.lateralGrip}};
}

// Returns text because the table's time columns must also hold "-"; 4.256 becomes "4.26".
std::string seconds(float s) {
  if (s < 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

void printTable(const std::vector<CarFigures>& figures) {
  std::printf("%-3s %-10s %-7s %8s %6s %7s %7s %7s %7s %6s %6s\n", "#", "car", "setup", "price", "rated", "0-100 s",
              "0-200 s", "top", "100-0 m", "peak g", "lat g");
  for (const CarFigures& f : figures) {
    // The currency letter (c for coins, y for yuan) follows the price directly and takes one
    // column from the rated speed: 8 + 1 + 1 + 5 characters match the heading's 8 + 1 + 6. Change
    // a width in both format strings together.
    std::printf("%-3d %-10s %-7s %8d%s %5.0f %7s %7s %7.1f %7.1f %6.2f %6.2f\n", f.index, f.name.c_str(),
                f.upgraded ? "full" : "stock", f.price, f.coinPrice ? "c" : "y", f.ratedSpeed, seconds(f.zeroTo100).c_str(),
                seconds(f.zeroTo200).c_str(), f.topSpeed, f.stop100, f.peakDeceleration, f.lateralGrip);
  }
  std::fflush(stdout);
}

// Opens no GameSession of its own, unlike the playing commands. One car gives a stock row and then
// a full one.
void run(const CarsOptions& options) {
  std::vector<CarFigures> figures;
  if (options.car >= 0) {
    for (bool upgraded : {false, true}) {
      if (auto f = measureCar(options.car, upgraded)) figures.push_back(*f);
    }
    // An index that yields neither row is taken as absent from the catalogue and ends with status
    // 1, rather than printing an empty table.
    if (figures.empty()) {
      std::cerr << "nearmiss cars: " << say("the catalogue has no car ", "目录里没有车 ") << options.car << "\n";
      throw CLI::RuntimeError(1);
    }
  } else {
    figures = measureCatalogue();
  }
  if (options.json) {
    nlohmann::json all = nlohmann::json::array();
    for (const CarFigures& f : figures) all.push_back(toJson(f));
    std::cout << all.dump(2) << "\n";
    return;
  }
  printTable(figures);
}

}  // namespace

void addCarsCommand(CLI::App& app, const AppOptions& options) {
  // CLI11 stores into this during parsing, after the function has returned, so the callback shares
  // its ownership.
  auto carsOptions = std::make_shared<CarsOptions>();
  CLI::App* cars = app.add_subcommand("cars", "Measure every catalogue car on a flat test track, stock and fully upgraded");
  cars->fallthrough();
  cars->add_option("--car", carsOptions->car, "Measure only this showroom index")
      ->check(cli::intFrom(0));
  cars->add_flag("--json", carsOptions->json, "Print one JSON array");
  cars->callback([&options, carsOptions] {
    chooseWords(options);
    run(*carsOptions);
  });
}

}  // namespace nm::app
