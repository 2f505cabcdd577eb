// nearmiss play: the game in a window, driven by a person (keyboard, gamepad, mouse) or by a script.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bounded_file.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "platform/core/escaped_text.h"

#ifdef NEARMISS_WINDOW
#include "game_session.h"
#include "human_seat.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/png_codec.h"
#include "platform/ui/ui.h"
#include "platform/window/input_script.h"
#include "platform/window/window_system.h"
#include "player.h"
#endif

namespace nm::app {

namespace {

struct PlayOptions {
  bool fullscreen = false;
  std::string size = "1280x720";
  std::string lang;
  int frames = -1;
  std::string input;
  std::vector<std::string> screenshots;
};

// play's own --lang, else the global one.
AppOptions withLanguage(const AppOptions& app, const PlayOptions& options) {
  AppOptions chosen = app;
  if (!options.lang.empty()) chosen.lang = options.lang;
  return chosen;
}

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "nearmiss play: " << message << "\n";
  throw CLI::RuntimeError(1);
}

#ifdef NEARMISS_WINDOW

constexpr float kScriptedFrameSeconds = 1.0f / 60.0f;
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every content file's text: the labels, names and descriptions the game can show come from there.
std::vector<std::string> contentTexts() {
  std::vector<std::string> texts;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir(), error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") texts.push_back(readFile(entry.path()));
  }
  return texts;
}

void writeShot(const std::optional<Texture>& shot, const std::string& file) {
  const std::vector<std::uint8_t> png = shot ? encodePng(*shot) : std::vector<std::uint8_t>{};
  std::ofstream out(file, std::ios::binary);
  if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    fail(sayText("cannot write the screenshot ", "写不了截图 ") + file);
  }
}

void apply(const window::ScriptStep& step, Engine& engine, window::WindowSystem& window, std::vector<Key>& releaseNext) {
  using Action = window::ScriptStep::Action;
  Input& input = Input::of(engine);
  switch (step.action) {
    case Action::Press: pressButton(engine, step.button); break;
    case Action::Click: window.click({step.x, step.y}); break;
    case Action::Key:
      input.queueKeyDown(step.key);
      releaseNext.push_back(step.key);
      break;
    case Action::Down: input.queueKeyDown(step.key); break;
    case Action::Up: input.queueKeyUp(step.key); break;
    case Action::AxisSet: input.queueAxis(step.axis, step.x); break;
  }
}

void run(const AppOptions& app, const PlayOptions& options) {
  window::WindowOptions look{.fullscreen = options.fullscreen, .font = kFont, .knownTexts = contentTexts()};
  if (std::sscanf(options.size.c_str(), "%dx%d", &look.width, &look.height) != 2 || look.width < 64 ||
      look.height < 64 || look.width > 8192 || look.height > 8192) {
    fail(sayText("--size wants WIDTHxHEIGHT, each 64..8192, not \"", "--size 要 WIDTHxHEIGHT, 各 64..8192, 而不是 \"") + options.size + "\"");
  }
  std::vector<window::ScriptStep> script;
  if (!options.input.empty()) {
    const BoundedRead file = readBoundedFile(options.input);
    if (!file.text) fail(sayText("cannot read the input script ", "读不了输入脚本 ") + escapedText(file.error, false));
    window::ScriptParse parse = window::parseInputScript(*file.text);
    // The error quotes the bad line, which may hold anything.
    if (!parse.error.empty()) fail(escapedText(options.input + ": " + parse.error, false));
    script = std::move(parse.steps);
  }
  std::vector<window::ScreenshotAt> shots;
  for (const std::string& asked : options.screenshots) {
    const auto shot = window::parseScreenshotAt(asked);
    if (!shot) fail(sayText("--screenshot wants SECONDS:FILE, not \"", "--screenshot 要 SECONDS:FILE, 而不是 \"") + asked + "\"");
    shots.push_back(*shot);
  }
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  const bool scripted = options.frames >= 0 || !script.empty() || !shots.empty();

  GameSession session(withLanguage(app, options));
  Engine& engine = session.engine();
  window::WindowSystem* window = nullptr;
  engine.addSystem<HumanSeat>([&window] {
    return window ? Vector2{static_cast<float>(window->width()), static_cast<float>(window->height())} : Vector2{};
  });
  try {
    window = &engine.addSystem<window::WindowSystem>(look);
  } catch (const std::runtime_error& e) {
    fail(std::string(e.what()) + sayText("; `nearmiss autoplay` plays without a window", "; `nearmiss autoplay` 不用窗口也能玩"));
  }
  Player player(engine, !scripted);
  if (!player.openMenu()) fail(sayText("the menu scene did not start", "菜单场景没有启动"));
  if (!scripted) {
    engine.runRealtime([&] { return !window->closed(); });
    return;
  }

  double clock = 0;
  std::size_t nextStep = 0;
  std::size_t nextShot = 0;
  std::vector<Key> releaseNext;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (engine.quitRequested() || window->closed()) break;
    if (options.frames < 0 && nextStep == script.size() && nextShot == shots.size()) break;
    for (const Key key : releaseNext) Input::of(engine).queueKeyUp(key);
    releaseNext.clear();
    for (; nextStep < script.size() && script[nextStep].at <= clock; ++nextStep) apply(script[nextStep], engine, *window, releaseNext);
    // Every shot due by now is of this frame.
    std::size_t due = nextShot;
    while (due < shots.size() && shots[due].at <= clock) ++due;
    if (due > nextShot) window->requestCapture();
    engine.step(kScriptedFrameSeconds);
    clock += kScriptedFrameSeconds;
    if (due > nextShot) {
      const std::optional<Texture> shot = window->takeCapture();
      for (; nextShot < due; ++nextShot) writeShot(shot, shots[nextShot].file);
    }
  }
  if (nextShot < shots.size()) fail(sayText("the session ended before the screenshot at ", "会话在这个时间的截图之前结束了: ") +
                                    std::to_string(shots[nextShot].at) + " s");
}

#else

void run(const AppOptions&, const PlayOptions&) {
  fail(sayText("this build has no window (SDL2 was not found); `nearmiss autoplay` plays without one",
               "这个版本没有窗口 (没有找到 SDL2); `nearmiss autoplay` 不用窗口也能玩"));
}

#endif

}  // namespace

void addPlayCommand(CLI::App& app, const AppOptions& options) {
  auto playOptions = std::make_shared<PlayOptions>();
  CLI::App* play = app.add_subcommand("play", "Play the game in a window (keyboard, gamepad, mouse)");
  play->fallthrough();
  play->add_flag("--fullscreen", playOptions->fullscreen, "Fill the screen");
  play->add_option("--size", playOptions->size, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)");
  play->add_option("--lang", playOptions->lang, "Language of the texts, stored as the option \"Language\"")
      ->check(CLI::IsMember({"zh", "en"}));
  play->add_option("--frames", playOptions->frames, "Stop after this many frames of 1/60 s")->check(cli::intFrom(0));
  play->add_option("--input", playOptions->input,
                   "A script of key and button presses by time (see input_script.h), at most " +
                       byteSizeText(kMaxReadFileBytes));
  play->add_option("--screenshot", playOptions->screenshots, "SECONDS:FILE: a PNG of the frame at that time; repeatable");
  play->callback([&options, playOptions] {
    chooseWords(withLanguage(options, *playOptions));
    run(options, *playOptions);
  });
}

}  // namespace nm::app
