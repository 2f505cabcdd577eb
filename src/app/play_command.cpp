// nearmiss play: the game in a window, driven by a person (keyboard, gamepad, mouse) or by a script; every
// finished race is kept as a replay. With --replay it shows a kept or recorded race instead.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "command_failure.h"
#include "bounded_file.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "platform/core/escaped_text.h"
#include "replay_drive.h"

#ifdef NEARMISS_WINDOW
#include "game_session.h"
#include "human_seat.h"
#include "platform/settings/prefs.h"
#include "race_keeper.h"
#include "score_uploads.h"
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
  std::string replay;  // a replay file to show instead of the game
};

// play's own --lang, else the global one.
AppOptions withLanguage(const AppOptions& app, const PlayOptions& options) {
  AppOptions chosen = app;
  if (!options.lang.empty()) chosen.lang = options.lang;
  return chosen;
}

#ifdef NEARMISS_WINDOW

// One physics step a frame, as the headless commands run: a race played in the window then drives again
// (nearmiss replay) step for step and frame for frame.
constexpr float kFrameSeconds = Engine::kFixedDeltaTime;
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// An unreadable file gives an empty string, not an error.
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
  // With the error code passed in, a content folder that cannot be opened gives no texts instead
  // of an exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir(), error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") texts.push_back(readFile(entry.path()));
  }
  return texts;
}

void writeShot(const std::optional<Texture>& shot, const std::string& file) {
  const std::vector<std::uint8_t> png = shot ? encodePng(*shot) : std::vector<std::uint8_t>{};
  std::ofstream out(file, std::ios::binary);
  if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    failCommand("play", sayText("cannot write the screenshot ", "写不了截图 ") + file);
  }
}

// Carries out one script step by queueing input for the coming frame. A Key step is a short tap:
// its release is left in releaseNext for the frame after, while Down holds the key until the
// script's own Up.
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

// What a session in the window is driven by: a script and screenshots, or a person at real pace.
struct Session {
  const PlayOptions& options;
  std::vector<window::ScriptStep> script;
  std::vector<window::ScreenshotAt> shots;
  bool scripted() const { return options.frames >= 0 || !script.empty() || !shots.empty(); }
};

window::WindowOptions windowLook(const PlayOptions& options) {
  window::WindowOptions look{.fullscreen = options.fullscreen, .font = kFont, .knownTexts = contentTexts()};
  if (std::sscanf(options.size.c_str(), "%dx%d", &look.width, &look.height) != 2 || look.width < 64 ||
      look.height < 64 || look.width > 8192 || look.height > 8192) {
    failCommand("play", sayText("--size wants WIDTHxHEIGHT, each 64..8192, not \"", "--size 要 WIDTHxHEIGHT, 各 64..8192, 而不是 \"") + options.size + "\"");
  }
  return look;
}

Session sessionOf(const PlayOptions& options) {
  std::vector<window::ScriptStep> script;
  if (!options.input.empty()) {
    const BoundedRead file = readBoundedFile(options.input);
    if (!file.text) failCommand("play", sayText("cannot read the input script ", "读不了输入脚本 ") + escapedText(file.error, false));
    window::ScriptParse parse = window::parseInputScript(*file.text);
    // The error quotes the bad line, which may hold anything.
    if (!parse.error.empty()) failCommand("play", escapedText(options.input + ": " + parse.error, false));
    script = std::move(parse.steps);
  }
  std::vector<window::ScreenshotAt> shots;
  for (const std::string& asked : options.screenshots) {
    const auto shot = window::parseScreenshotAt(asked);
    if (!shot) failCommand("play", sayText("--screenshot wants SECONDS:FILE, not \"", "--screenshot 要 SECONDS:FILE, 而不是 \"") + asked + "\"");
    shots.push_back(*shot);
  }
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  return Session{.options = options, .script = std::move(script), .shots = std::move(shots)};
}

window::WindowSystem& openWindow(Engine& engine, const PlayOptions& options) {
  try {
    return engine.addSystem<window::WindowSystem>(windowLook(options));
  } catch (const std::runtime_error& e) {
    failCommand("play", std::string(e.what()) + sayText("; `nearmiss autoplay` plays without a window", "; `nearmiss autoplay` 不用窗口也能玩"));
  }
}

// Frames of kFrameSeconds until the window closes: a person's at the clock's pace (a slow frame slows the
// game rather than lengthening the frame), a script's as fast as they go. afterFrame runs after every frame.
void runFrames(Engine& engine, window::WindowSystem& window, const Session& session,
               const std::function<void()>& afterFrame) {
  if (!session.scripted()) {
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<float>(kFrameSeconds));
    auto due = std::chrono::steady_clock::now();
    while (!engine.quitRequested() && !window.closed()) {
      engine.step(kFrameSeconds);
      afterFrame();
      due = std::max(due + frame, std::chrono::steady_clock::now() - frame);
      std::this_thread::sleep_until(due);
    }
    return;
  }
  const PlayOptions& options = session.options;
  const auto& script = session.script;
  const auto& shots = session.shots;
  double clock = 0;
  std::size_t nextStep = 0;
  std::size_t nextShot = 0;
  std::vector<Key> releaseNext;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (engine.quitRequested() || window.closed()) break;
    if (options.frames < 0 && nextStep == script.size() && nextShot == shots.size()) break;
    for (const Key key : releaseNext) Input::of(engine).queueKeyUp(key);
    releaseNext.clear();
    for (; nextStep < script.size() && script[nextStep].at <= clock; ++nextStep) apply(script[nextStep], engine, window, releaseNext);
    // Every shot due by now is of this frame.
    std::size_t due = nextShot;
    while (due < shots.size() && shots[due].at <= clock) ++due;
    if (due > nextShot) window.requestCapture();
    engine.step(kFrameSeconds);
    afterFrame();
    clock += kFrameSeconds;
    if (due > nextShot) {
      const std::optional<Texture> shot = window.takeCapture();
      for (; nextShot < due; ++nextShot) writeShot(shot, shots[nextShot].file);
    }
  }
  if (nextShot < shots.size()) failCommand("play", sayText("the session ended before the screenshot at ", "会话在这个时间的截图之前结束了: ") +
                                    std::to_string(shots[nextShot].at) + " s");
}

void run(const AppOptions& app, const PlayOptions& options) {
  const Session script = sessionOf(options);
  GameSession session(withLanguage(app, options));
  Engine& engine = session.engine();
  window::WindowSystem* window = nullptr;
  engine.addSystem<HumanSeat>([&window] {
    return window ? Vector2{static_cast<float>(window->width()), static_cast<float>(window->height())} : Vector2{};
  });
  RaceKeeper& keeper = engine.addSystem<RaceKeeper>(resolveDataDir(app), engine.addSystem<ScoreUploads>());
  window = &openWindow(engine, options);
  Player player(engine, !script.scripted());
  if (!player.openMenu()) failCommand("play", sayText("the menu scene did not start", "菜单场景没有启动"));
  runFrames(engine, *window, script, [&] {
    // The results are read as the command line reads them, once they have been revealed; the reveal's
    // frames pass outside a script's clock.
    if (keeper.raceOver()) keeper.finish(player.driveRace(RaceRun{.humanInput = std::make_shared<const InputScript>()}, {}));
  });
}

// The replay's race in the window, on a private store: the player's own data is not touched.
void show(const replay::Replay& race, const PlayOptions& options) {
  const Session script = sessionOf(options);
  ScopedPrefs prefs;
  loadReplayStart(race);
  Engine engine;
  prepareReplayEngine(engine);
  window::WindowSystem& window = openWindow(engine, options);
  Player player(engine, false);
  auto started = startReplayRace(player, engine, race);
  if (const ReplayVerdict* refused = std::get_if<ReplayVerdict>(&started)) {
    failCommand("play", escapedText(sayText("cannot show the replay: ", "放不了回放: ") + refused->reason, false));
  }
  runFrames(engine, window, script, [] {});
}

#else

[[noreturn]] void noWindow() {
  failCommand("play", sayText("this build has no window (SDL2 was not found); `nearmiss autoplay` plays without one",
               "这个版本没有窗口 (没有找到 SDL2); `nearmiss autoplay` 不用窗口也能玩"));
}

void run(const AppOptions&, const PlayOptions&) { noWindow(); }
void show(const replay::Replay&, const PlayOptions&) { noWindow(); }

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
  play->add_option("--frames", playOptions->frames, "Stop after this many frames of 0.02 s")->check(cli::intFrom(0));
  play->add_option("--input", playOptions->input,
                   "A script of key and button presses by time (see input_script.h), at most " +
                       byteSizeText(kMaxReadFileBytes));
  play->add_option("--screenshot", playOptions->screenshots, "SECONDS:FILE: a PNG of the frame at that time; repeatable");
  play->add_option("--replay", playOptions->replay,
                   "Show this replay (from race --record or the data folder's replays/) instead of the game");
  play->callback([&options, playOptions] {
    chooseWords(withLanguage(options, *playOptions));
    if (playOptions->replay.empty()) {
      run(options, *playOptions);
      return;
    }
    // Refused before any window opens, with one line.
    std::string error;
    const std::optional<replay::Replay> race = readReplayFile(playOptions->replay, error);
    if (!race) failCommand("play", escapedText(error, false));
    if (const std::string reason = replayRefusal(*race); !reason.empty()) {
      // The build id comes from the file, as outside bytes.
      failCommand("play", escapedText(playOptions->replay + sayText(" is refused: ", " 被拒绝: ") + reason, false));
    }
    show(*race, *playOptions);
  });
}

}  // namespace nm::app
