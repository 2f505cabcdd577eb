// nearmiss cars: measures every catalogue car on a flat test track, stock and at full upgrades; with
// --mine, one car also as the data folder has it fitted.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "car_figures.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/settings/installation_settings.h"

namespace nm::app {

namespace {

// A car of 0 or more selects a single car; mine is looked at only in that case.
struct CarsOptions {
  int car = -1;  // -1: every car
  bool mine = false;
  bool json = false;
};

// Fitted is tested first, then upgraded; a car with neither mark is stock. JSON uses these words
// in any language.
const char* setupOf(const CarFigures& f) { return f.fitted ? "fitted" : f.upgraded ? "full" : "stock"; }

std::string setupWord(const CarFigures& f) {
  return sayText(setupOf(f), f.fitted ? "已改装" : f.upgraded ? "满级" : "原厂");
}

// Text padded with spaces to `columns` terminal columns, on the left when `right`; a CJK character (three
// UTF-8 bytes) takes two.
std::string padded(const std::string& text, int columns, bool right = false) {
  int used = 0;
  for (unsigned char c : text) {
    // Counts the bytes that start a character, skipping continuation bytes, then adds one more for
    // each three-byte lead. "已改装" is nine bytes with three leads, so it takes 6 columns, and
    // padding to 7 adds one space.
    if ((c & 0xC0) != 0x80) ++used;
    if ((c & 0xF0) == 0xE0) ++used;
  }
  // Text wider than the column gets no spaces and is not cut.
  const std::string spaces(static_cast<std::size_t>(std::max(0, columns - used)), ' ');
  return right ? spaces + text : text + spaces;
}

// The data folder's settings as last committed, read without a lock; none when the folder has no store.
std::vector<SettingsEntry> storedSettings(const AppOptions& app) {
  const std::filesystem::path dir = resolveDataDir(app);
  // An empty result is no error: the fitted car is then built without any stored keys, just as the
  // stock car is.
  if (!std::filesystem::exists(dir / kSettingsFileName)) return {};
  try {
    return openInstallationSettings(dir, SqliteSettingsStore::Access::Read)->entries();
  } catch (const SettingsError& error) {
    std::cerr << "nearmiss cars: " << error.what() << "\n";
    // Ends the command with exit code 1 once the reason has gone to the error stream, leaving
    // standard output empty.
    throw CLI::RuntimeError(1);
  }
}

nlohmann::json toJson(const CarFigures& f) {
  // A negative time means the speed was not reached; it becomes null so that a reader cannot take
  // -1 for a measurement.
  auto orNull = [](float seconds) { return seconds < 0 ? nlohmann::json() : nlohmann::json(seconds); };
  return {{"index", f.index},          {"name", f.name},
          {"price", f.price},          {"currency", f.coinPrice ? "coins" : "yuan"},
          {"upgraded", f.upgraded},    {"setup", setupOf(f)},
          {"parts", toJson(f.parts)},  {"ratedSpeed", f.ratedSpeed},
          {"zeroTo100", orNull(f.zeroTo100)}, {"zeroTo200", orNull(f.zeroTo200)},
          {"topSpeed", f.topSpeed},    {"stop100", f.stop100},
          {"peakDeceleration", f.peakDeceleration}, {"lateralGrip", f.lateralGrip}};
}

std::string seconds(float s) {
  if (s < 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

void printTable(const std::vector<CarFigures>& figures) {
  // Translated text is padded beforehand because printf counts a width in bytes, not in terminal
  // columns.
  std::printf("%-3s %s %s %s %s %7s %7s %s %7s %6s %6s\n", "#", padded(sayText("car", "车辆"), 12).c_str(),
              padded(sayText("setup", "配置"), 7).c_str(), padded(sayText("price", "价格"), 8, true).c_str(),
              padded(sayText("rated", "额定"), 6, true).c_str(), "0-100 s", "0-200 s",
              padded(sayText("top", "极速"), 7, true).c_str(), "100-0 m", "peak g", "lat g");
  for (const CarFigures& f : figures) {
    const std::string name = speaksEnglish() ? f.name : KB_MainMenuHandler::GetName(f.name);
    // The currency letter sits against the price, so price and rated speed take 8+1 and 5 columns
    // here against 8 and 6 in the heading; both come to 15 with the space between, and the later
    // columns line up.
    std::printf("%-3d %s %s %8d%s %5.0f %7s %7s %7.1f %7.1f %6.2f %6.2f\n", f.index, padded(name, 12).c_str(),
                padded(setupWord(f), 7).c_str(), f.price, f.coinPrice ? "c" : "y", f.ratedSpeed, seconds(f.zeroTo100).c_str(),
                seconds(f.zeroTo200).c_str(), f.topSpeed, f.stop100, f.peakDeceleration, f.lateralGrip);
  }
  std::fflush(stdout);
}

// A single car yields up to three rows, in the order stock, fitted, full. Without a car index the
// whole catalogue is measured.
void run(const AppOptions& app, const CarsOptions& options) {
  std::vector<CarFigures> figures;
  if (options.car >= 0) {
    // Read before any car is measured, so an unreadable store ends the command at once and not
    // after a long run.
    const std::vector<SettingsEntry> stored = options.mine ? storedSettings(app) : std::vector<SettingsEntry>{};
    if (auto f = measureCar(options.car, false)) figures.push_back(*f);
    // A stock result shows that the index names a car; without one the fitted measurement is
    // skipped.
    if (options.mine && !figures.empty()) {
      if (auto f = measureFittedCar(options.car, stored)) figures.push_back(*f);
    }
    if (auto f = measureCar(options.car, true)) figures.push_back(*f);
    if (figures.empty()) {
      std::cerr << "nearmiss cars: " << say("the catalogue has no car ", "目录里没有车 ") << options.car << "\n";
      throw CLI::RuntimeError(1);
    }
  } else {
    figures = measureCatalogue();
  }
  if (options.json) {
    // An array even for a single car, so the output has one shape.
    nlohmann::json all = nlohmann::json::array();
    for (const CarFigures& f : figures) all.push_back(toJson(f));
    std::cout << all.dump(2) << "\n";
    return;
  }
  printTable(figures);
}

}  // namespace

void addCarsCommand(CLI::App& app, const AppOptions& options) {
  // Shared with the callback, which runs after this function has returned.
  auto carsOptions = std::make_shared<CarsOptions>();
  CLI::App* cars = app.add_subcommand("cars", "Measure every catalogue car on a flat test track, stock and fully upgraded");
  cars->fallthrough();
  CLI::Option* carOption = cars->add_option("--car", carsOptions->car, "Measure only this showroom index")
                               ->check(cli::intFrom(0));
  // Without --car the parser rejects this flag, since run would otherwise ignore it.
  cars->add_flag("--mine", carsOptions->mine,
                 "With --car: also measure the car as the data folder has it fitted, between stock and full")
      ->needs(carOption);
  cars->add_flag("--json", carsOptions->json, "Print one JSON array");
  cars->callback([&options, carsOptions] {
    chooseWords(options);
    run(options, *carsOptions);
  });
}

}  // namespace nm::app
