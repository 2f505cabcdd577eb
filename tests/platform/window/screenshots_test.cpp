// Scripted sessions in a real window, asserted on regions of their screenshots: colours, brightness and
// "not background", never exact bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_runner.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "garage/mod_applier_base.h"
#include "garage/row_state.h"
#include "garage/tq_upgrade_onay.h"
#include "game_session.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_codec.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "platform/window/window_system.h"
#include "shot_pixels.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "menu/kb_main_menu_handler.h"
#include "race/dv_ui_dashboard_display.h"
#include "race/kb_player_handler.h"
#include "scenes/button_names.h"
#include "scenes/garage_panel_names.h"
#include "scenes/scene_reader.h"

namespace nm {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Twenty steps to a second of play.
constexpr float kCoarseFrame = 0.05f;

using testing::mean;
using testing::pixel;
using testing::Rgb;

// A game session in a window of its own size, from a fresh data folder, on the menu.
class WindowSession {
public:
  WindowSession(int width, int height, std::string lang = {}) : width_(width), height_(height) {
    // The process id keeps test processes that run side by side out of each other's data. Sessions
    // within one process share the folder, so only one may be alive at a time.
    data_ = std::filesystem::temp_directory_path() / ("nearmiss-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    // engine() reads through session_, so the session must exist before the window system and the
    // player are made from it.
    session_.emplace(app::AppOptions{.seed = 7, .dataDir = data_.string(), .lang = std::move(lang)});
    window::WindowOptions options;
    options.width = width;
    options.height = height;
    options.audio = false;
    window_ = &engine().addSystem<window::WindowSystem>(options);
    player_.emplace(engine(), false);
    // An EXPECT, because googletest's ASSERT macros return from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(player_->openMenu());
  }
  // The player was built on the session's engine, so it goes first. The folder goes last, when no
  // session is left to use it. Leaving the order to the members' own destructors would delete the
  // folder while the session still lives.
  ~WindowSession() {
    player_.reset();
    session_.reset();
    std::filesystem::remove_all(data_);
  }

  Engine& engine() { return session_->engine(); }
  window::WindowSystem& window() { return *window_; }
  app::Player& player() { return *player_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Fixed steps of a sixtieth of a second, whatever the real time taken: 120 frames are two
  // seconds of play.
  void frames(int count) {
    for (int i = 0; i < count; ++i) engine().step(1.0f / 60.0f);
  }
  // Plays on for a while in frames of 50 ms, a third as many to draw as at 60 Hz, where what is asserted
  // after does not hang on the frame rate.
  void playFor(float seconds) {
    // Only whole steps are played, so the time can overshoot by up to one step: 0.07 seconds takes
    // two steps, which is 0.1.
    for (float played = 0; played < seconds; played += kCoarseFrame) engine().step(kCoarseFrame);
  }
  // Presses by name and not by position, so it does not show that a mouse could reach the button;
  // window().click() is for that. The two frames after it bring the list read by drawn() and
  // cutOff() up to date. A false result means that the press did not happen, so callers assert on
  // it.
  bool press(std::string_view button) {
    const bool pressed = pressButton(engine(), button);
    frames(2);
    return pressed;
  }
  // Where the last frame drew the widget; none when it drew none.
  std::optional<ScreenRect> drawn(std::string_view widgetName) const {
    // Reads the frame already drawn, so a change shows here only after another frame. If several
    // widgets share the name, the first one counts.
    for (const auto& widget : window_->lastUiFrame().widgets) {
      if (widget.name == widgetName) return widget.rect;
    }
    return std::nullopt;
  }
  // The drawn widgets that stand partly outside the window; one slid wholly out is hidden, not cut off.
  std::vector<std::string> cutOff() const {
    const ScreenRect frame{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    std::vector<std::string> out;
    for (const auto& widget : window_->lastUiFrame().widgets) {
      const ScreenRect& r = widget.rect;
      // In a window 640 wide, a widget from x 600 to 680 is cut off, while one that starts at x
      // 640 is wholly out and is not reported.
      const bool outside = r.x >= frame.width || r.y >= frame.height || r.x + r.width <= 0 || r.y + r.height <= 0;
      if (!outside && !r.inside(frame)) out.push_back(widget.name);
    }
    return out;
  }
  // The body of the car on show, projected to the window.
  Vector2 carCentre() {
    // Looked up on each call, because opening the menu again can put another object in place of
    // the last. Without an applier or a body the result stays (0, 0).
    const auto* applier = engine().findObjectOfType<ModApplierBase>();
    EXPECT_NE(applier, nullptr);
    Vector2 at{};
    if (!applier || !applier->bodyRenderer) return at;
    EXPECT_TRUE(window_->projectToScreen(applier->bodyRenderer->bounds().center, at));
    return at;
  }

private:
  int width_;
  int height_;
  std::filesystem::path data_;
  std::optional<app::GameSession> session_;
  window::WindowSystem* window_ = nullptr;
  // Stays below session_, so that it would also be destroyed before it.
  std::optional<app::Player> player_;
};

class Screenshots : public ::testing::Test {
protected:
  Engine& engine() { return session_.engine(); }
  void frames(int count) { session_.frames(count); }
  // The next frame. With NEARMISS_SHOTS set to a folder, it is kept there too, for a person to look at.
  Texture shot() {
    // The request applies to the next frame drawn, so the order is request, step, take. Each shot
    // therefore moves the game on by one frame, unless time is frozen.
    window_->requestCapture();
    engine().step(1.0f / 60.0f);
    auto taken = window_->takeCapture();
    EXPECT_TRUE(taken.has_value());
    // The failure is already recorded; the empty texture only lets the function return.
    if (!taken) return {};
    if (const char* folder = std::getenv("NEARMISS_SHOTS")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::vector<std::uint8_t> png = encodePng(*taken);
      // Files carry the test's name and a count from 0, such as
      // FittedPaintShowsOnTheCarsBody-0.png. The folder must exist already, as opening a file does
      // not create it.
      std::ofstream(std::filesystem::path(folder) / (std::string(test->name()) + "-" + std::to_string(shots_++) + ".png"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    return *taken;
  }
  ScreenRect drawnRect(std::string_view widgetName) {
    const auto rect = session_.drawn(widgetName);
    if (!rect) ADD_FAILURE() << widgetName << " was not drawn";
    // The test goes on with an empty rectangle at the origin after the failure is recorded.
    return rect.value_or(ScreenRect{});
  }
  Vector2 carCentre() { return session_.carCentre(); }

  // Members are initialised in the order they are declared, and the two pointers below are taken
  // from the session, so it must stay first.
  WindowSession session_{kWidth, kHeight};
  window::WindowSystem* window_ = &session_.window();
  app::Player* player_ = &session_.player();
  int shots_ = 0;
};

TEST_F(Screenshots, TheCarOnShowStaysInView) {
  frames(5);
  const Vector2 first = carCentre();
  frames(120);
  const Vector2 later = carCentre();
  // Over two seconds the body may move 18 pixels up or down, and it must end between rows 108 and
  // 324 of 360.
  EXPECT_NEAR(later.y, first.y, kHeight * 0.05f);
  EXPECT_GT(later.y, kHeight * 0.3f);
  EXPECT_LT(later.y, kHeight * 0.9f);
}

TEST_F(Screenshots, FittedPaintShowsOnTheCarsBody) {
  frames(5);
  const Vector2 centre = carCentre();
  const Texture before = shot();
  // A small patch around the projected centre of the body, so that one odd pixel does not decide
  // the colour.
  const Rgb stock = mean(before, static_cast<int>(centre.x) - 3, static_cast<int>(centre.y) - 3,
                         static_cast<int>(centre.x) + 3, static_cast<int>(centre.y) + 3);

  const auto* applier = engine().findObjectOfType<ModApplierBase>();
  ASSERT_NE(applier, nullptr);
  // The paint is written to the stored values under this car's own key, and the menu is opened
  // again to make the car read it. The centre is then measured afresh, since the car may stand
  // elsewhere.
  StoredValueCodec::SetColor(keys::bodyColorKey(applier->gameObject().name()), {0.9f, 0.05f, 0.05f, 1});
  ASSERT_TRUE(player_->openMenu());
  frames(5);
  const Vector2 again = carCentre();
  const Rgb red = mean(shot(), static_cast<int>(again.x) - 3, static_cast<int>(again.y) - 3, static_cast<int>(again.x) + 3,
                       static_cast<int>(again.y) + 3);
  EXPECT_GT(red.r, red.g + 0.3f) << "the stock body read " << stock.r << " " << stock.g << " " << stock.b;
  EXPECT_GT(red.r, red.b + 0.3f);
  // Guards against a stock body that was red from the start, which would pass the two checks above
  // without any new paint.
  EXPECT_GT(std::fabs(stock.g - red.g), 0.3f);
}

TEST_F(Screenshots, MouseClickOnAButtonOpensItsPanel) {
  frames(3);
  GameObject* showroomButton = engine().find(buttons::kShowroom);
  ASSERT_NE(showroomButton, nullptr);
  GameObject* panel = engine().find("MenuCanvas/CarSelectionPanel");
  window_->click(drawnRect(buttons::kShowroom).centre());
  frames(3);
  // The path is tried before the click; the bare name is the second try, made only when the path
  // found nothing.
  panel = panel ? panel : engine().find("CarSelectionPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());

  // A click beside every button presses nothing.
  const auto shown = app::Player(engine(), false).showroom();
  // Near the bottom left corner, at (2, 358).
  window_->click({2, kHeight - 2.0f});
  frames(3);
  EXPECT_EQ(app::Player(engine(), false).showroom().carIndex, shown.carIndex);
  EXPECT_TRUE(panel->activeSelf());
}

class RaceScreenshots : public Screenshots {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(player_->startRace(app::RaceRun{.mode = app::RaceMode::OneWay}, error)) << error;
    // No key up follows, so the key stays held for the whole test.
    Input::of(engine()).queueKeyDown(Key::UpArrow);
    // Two seconds of driving before the test body begins.
    frames(120);
  }
};

TEST_F(RaceScreenshots, RoadFillsTheLowerHalfAndTheSpeedLabelShows) {
  const Texture race = shot();
  // Asphalt with its lane lines fills the lower half: grey, darker than the sky, with bright lines in it.
  const Rgb asphalt = mean(race, 0, kHeight * 6 / 10, kWidth, kHeight);
  const Rgb sky = mean(race, 0, 0, kWidth, 4);
  // Grey means that the strongest and weakest channels lie close together, here less than 0.12
  // apart.
  EXPECT_LT(std::max({asphalt.r, asphalt.g, asphalt.b}) - std::min({asphalt.r, asphalt.g, asphalt.b}), 0.12f);
  EXPECT_LT(asphalt.luminance(), sky.luminance());
  int lines = 0;
  for (int y = kHeight * 6 / 10; y < kHeight; ++y) {
    // The area counted holds 640 x 144 pixels, so the 200 bright ones asked for are about 0.2
    // percent of it.
    for (int x = 0; x < kWidth; ++x) lines += pixel(race, x, y).luminance() > 0.5f ? 1 : 0;
  }
  EXPECT_GT(lines, 200);
  // And the road thirty metres ahead is where the camera puts it: on the screen, below its top third.
  const Transform& eye = Camera::main(engine())->transform();
  // The view direction is flattened before it is scaled, so a camera tilted down still gives a
  // point a full 30 metres ahead. Setting y to 0 then drops that point to the ground.
  Vector3 ahead = eye.position() + Vector3{eye.forward().x, 0, eye.forward().z}.normalized() * 30.0f;
  ahead.y = 0;
  Vector2 road{};
  ASSERT_TRUE(window_->projectToScreen(ahead, road));
  EXPECT_GT(road.y, kHeight / 3.0f);
  EXPECT_LT(road.y, kHeight);

  // The speed label's area differs from what lies under it once the label is hidden.
  GameObject* label = engine().find("SpeedLabel");
  ASSERT_NE(label, nullptr);
  const Vector2 at = drawnRect("SpeedLabel").centre();
  const int x = static_cast<int>(at.x);
  const int y = static_cast<int>(at.y);
  const Texture withText = shot();
  // The label is hidden between two shots that are one frame apart, so nearly all that lies under
  // it stays the same.
  label->setActive(false);
  const Texture without = shot();
  label->setActive(true);
  int differing = 0;
  for (int py = y - 10; py < y + 10; ++py) {
    for (int px = x - 25; px < x + 25; ++px) {
      const Rgb a = pixel(withText, px, py);
      const Rgb b = pixel(without, px, py);
      // The limit of 0.2 passes over the slight change that one frame of driving makes behind the
      // label. Of the 1000 pixels compared, more than 20 must exceed it.
      if (std::fabs(a.luminance() - b.luminance()) > 0.2f) ++differing;
    }
  }
  EXPECT_GT(differing, 20);
}

// The needle's direction in the shot, counter-clockwise from straight up: the mean of its red pixels near
// the dial's hub, where the dial's own red marks do not reach.
float needleDegrees(const Texture& shot, const ScreenRect& dial) {
  const Vector2 c = dial.centre();
  // Sixty percent of the radius: a dial of 100 x 80 pixels is searched 24 pixels out from its
  // centre.
  const float reach = std::min(dial.width, dial.height) * 0.5f * 0.6f;
  float dx = 0, dy = 0;
  int count = 0;
  for (int y = static_cast<int>(c.y - reach); y <= static_cast<int>(c.y + reach); ++y) {
    for (int x = static_cast<int>(c.x - reach); x <= static_cast<int>(c.x + reach); ++x) {
      const Rgb p = pixel(shot, x, y);
      // Only strong red counts, which leaves out the dial's face and any pale marks.
      if (p.r < 0.8f || p.g > 0.4f || p.b > 0.4f) continue;
      dx += static_cast<float>(x) - c.x;
      dy += static_cast<float>(y) - c.y;
      ++count;
    }
  }
  EXPECT_GT(count, 20) << "no needle drawn";
  // Image rows count downwards, so -dy points up, and -dx makes a lean to the left positive. Sums
  // of -10 and -10 give 45 degrees, up and to the left. The sums need no division by the count,
  // since only their ratio sets the angle.
  return std::atan2(-dx, -dy) * 180 / 3.14159265f;
}

TEST_F(RaceScreenshots, TheRevCounterNeedleTurnsWithTheEngine) {
  auto* race = engine().findObjectOfType<KB_GamePlayHandler>();
  ASSERT_TRUE(race && race->player);
  DV_CarController* car = race->player->getComponent<KB_PlayerHandler>()->carController.get();
  const Image* needle = engine().findObjectOfType<DV_UIDashboardDisplay>()->devir.get();
  ASSERT_TRUE(car && needle);
  // Frozen, so that only the revs set here move the needle.
  engine().setTimeScale(0);
  // Angles as -180..180.
  const auto turn = [](float degrees) { return std::remainder(degrees, 360.0f); };
  std::vector<float> shown;
  for (const float rpm : {1000.0f, 4000.0f, 7000.0f}) {
    car->engineRPM = rpm;
    // Gives the dashboard time to take up the new revs before its needle is read.
    frames(2);
    // Brings the angle into the range that needleDegrees returns, so 350 becomes -10 and the two
    // can be compared directly.
    const float z = turn(needle->transform().localEulerAngles().z);
    shown.push_back(z);
    EXPECT_NEAR(needleDegrees(shot(), drawnRect("TachometerNeedle")), z, 8) << rpm << " rpm";
  }
  // Angles grow counter-clockwise, so a clockwise sweep makes them fall from the first reading to
  // the last.
  EXPECT_GT(shown.front() - shown.back(), 90) << "the needle swept clockwise as the revs rose";
}

TEST_F(Screenshots, TheLoadingScreenShowsItsPicture) {
  const auto* menu = engine().findObjectOfType<KB_MainMenuHandler>();
  GameObject* loading = menu ? menu->loadingScreen.get() : nullptr;
  ASSERT_NE(loading, nullptr);
  // Switched on directly, with no scene load behind it, so the picture stays up for as long as the
  // test needs.
  loading->setActive(true);
  frames(3);
  const ScreenRect r = drawnRect("LoadingPicture");
  const Texture picture = shot();
  // Sky above, road below: a scene, not the panel's plain backdrop.
  const Rgb sky = mean(picture, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                       static_cast<int>(r.y + r.height * 0.3f));
  // The middle tenth of the picture's width, near its bottom, where the road runs.
  const Rgb road = mean(picture, static_cast<int>(r.x + r.width * 0.45f), static_cast<int>(r.y + r.height * 0.8f),
                        static_cast<int>(r.x + r.width * 0.55f), static_cast<int>(r.y + r.height * 0.95f));
  // The window's top left corner, which the picture must leave free for this to be the backdrop.
  const Rgb backdrop = mean(picture, 0, 0, 4, 4);
  EXPECT_GT(sky.distance(backdrop), 0.1f);
  EXPECT_GT(sky.distance(road), 0.1f);
}

TEST_F(Screenshots, NightScenesAreDarkerThanDayScenes) {
  const auto brightness = [&](int build) {
    // Takes a scene's build index and lets it run for 20 frames before the mean of the whole
    // picture is measured.
    engine().loadScene(build);
    frames(20);
    const Rgb m = mean(shot(), 0, 0, kWidth, kHeight);
    return m.luminance();
  };
  const float day = brightness(1);
  const float night = brightness(2);
  // Sixty percent leaves a clear gap, so a small difference in what the two scenes show cannot
  // pass for night.
  EXPECT_LT(night, day * 0.6f) << "day " << day << ", night " << night;
}

// The window's faults, at every size from 4:3 to 21:9: widgets cut off, the car lost after the garage, a
// dialog left over its closed screen.
class WindowSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowSizes, EveryScreenFitsAndTheCarAndDialogsBehave) {
  const auto [width, height] = GetParam();
  // A new session for each size, so no panel or purchase carries over from the last.
  WindowSession s(width, height);
  s.frames(3);
  // Compared with an empty list and not by count, so that a failure prints the names of the
  // widgets cut off.
  const auto fits = [&](const char* screen) { EXPECT_EQ(s.cutOff(), std::vector<std::string>{}) << screen; };
  fits("main");
  ASSERT_TRUE(s.press(buttons::kShowroom));
  fits("showroom");
  ASSERT_TRUE(s.press(buttons::kGarage));
  ASSERT_TRUE(s.press(buttons::kPaintCategory));
  ASSERT_TRUE(s.press(buttons::paintItem("Red")));
  EXPECT_TRUE(s.drawn(std::string(scenes::kConfirmPanel) + "Card")) << "the confirmation opens";
  fits("garage paint confirmation");
  // The dialog's backdrop keeps taps from the paints behind it.
  const auto pink = s.drawn(buttons::paintItem("Pink"));
  ASSERT_TRUE(pink);
  // A real click at the place of the paint behind the dialog. A press by name would go round the
  // backdrop that is being tested.
  s.window().click(pink->centre());
  s.frames(3);
  EXPECT_TRUE(s.drawn(std::string(scenes::kConfirmPanel) + "Card"));
  // The upgrade awaiting confirmation is still the red one, so the click did not reach the pink
  // row.
  EXPECT_EQ(s.engine().findObjectOfType<TQ_UpgradeOnay>()->onaylanacakUpgrade->name(), buttons::paintItem("Red"));
  // The garage is left with the question unanswered; the dialog has to close with it.
  ASSERT_TRUE(s.press(buttons::kGarageBack));
  ASSERT_TRUE(s.press(buttons::kCareer));
  EXPECT_FALSE(s.drawn(std::string(scenes::kConfirmPanel) + "Card")) << "the confirmation closed with the garage";
  EXPECT_FALSE(s.drawn(buttons::kConfirmYes));
  fits("career");
  ASSERT_TRUE(s.press(buttons::kCareerBack));
  // Lets the view settle after the way back from the career screen before the car's place is
  // measured.
  s.playFor(2.5f);
  const Vector2 car = s.carCentre();
  EXPECT_GT(car.x, 0);
  EXPECT_LT(car.x, static_cast<float>(width));
  EXPECT_GT(car.y, 0);
  EXPECT_LT(car.y, static_cast<float>(height));
}

// The sizes become part of the test names, as in 800x600. googletest allows only letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(FromFourThreeToTwentyOneNine, WindowSizes,
                         ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

// What the frame drew of each of the words, counted.
int drawnCount(WindowSession& s, const std::string& words) {
  const auto& strings = s.window().lastUiFrame().strings;
  // Whole strings are compared, so a word inside a longer text is not counted.
  return static_cast<int>(std::count(strings.begin(), strings.end(), words));
}

TEST(WindowGarage, APaintRowSaysOwnedOnceBoughtAndFittedAfterTheSecondPress) {
  struct Words {
    const char* lang;
    std::string owned, fitted, unlocked;
  };
  for (const Words& w : {Words{"en", "Owned", "Fitted", "Unlocked"}, Words{"zh", "已拥有", "已装上", "已解锁"}}) {
    SCOPED_TRACE(w.lang);
    WindowSession s(1280, 720, w.lang);
    // Enough money for the purchase, stored before the garage is opened.
    Prefs::setInt(keys::kCurrency, 100000);
    for (std::string_view button : {buttons::kShowroom, buttons::kGarage, buttons::kPaintCategory}) ASSERT_TRUE(s.press(button));
    EXPECT_EQ(drawnCount(s, w.fitted), 1) << "the stock paint";
    EXPECT_EQ(drawnCount(s, w.owned), 0);
    const std::string red = buttons::paintItem("Red");
    // Choose the paint, confirm the purchase, then close the message that follows.
    for (std::string_view button : {std::string_view(red), buttons::kConfirmYes, buttons::kCloseGarageOk}) {
      ASSERT_TRUE(s.press(button)) << button;
    }
    // Buying does not fit: the red row now reads owned, while the stock row is still the fitted
    // one.
    EXPECT_EQ(drawnCount(s, w.owned), 1) << "bought, only previewed";
    EXPECT_EQ(drawnCount(s, w.fitted), 1);
    // The second press fits the red paint and the two rows swap words. Both counts stay at 1, so
    // they cannot show the swap; the label read from the red row itself does.
    ASSERT_TRUE(s.press(red));
    EXPECT_EQ(drawnCount(s, w.fitted), 1);
    EXPECT_EQ(drawnCount(s, w.owned), 1) << "the stock paint, no longer fitted";
    const GameObject* redRow = s.engine().find(red);
    ASSERT_NE(redRow, nullptr);
    EXPECT_EQ(redRow->transform().child(0).find(kRowStateLabel)->gameObject().getComponent<Text>()->text(), w.fitted);
    EXPECT_EQ(drawnCount(s, w.unlocked), 0) << "the owned rows' price labels are not drawn";
  }
}

TEST(WindowRace, ResumeIsNeitherDrawnNorLiveAfterTheGameOver) {
  WindowSession s(1280, 720);
  std::string error;
  ASSERT_TRUE(s.player().startRace(app::RaceRun{.mode = app::RaceMode::OneWay}, error)) << error;
  s.playFor(3.4f);
  EXPECT_EQ(s.cutOff(), std::vector<std::string>{}) << "race";
  ASSERT_TRUE(s.press(buttons::kPause));
  // The rectangle is kept, because the same place is clicked again after the button has gone.
  const auto resume = s.drawn(buttons::kResume);
  ASSERT_TRUE(resume);
  EXPECT_EQ(s.cutOff(), std::vector<std::string>{}) << "pause";
  s.window().click(resume->centre());
  s.frames(3);
  // Shows that a click here does resume while the button is live, which gives the last click its
  // meaning.
  EXPECT_FLOAT_EQ(s.engine().timeScale(), 1);

  auto* race = s.engine().findObjectOfType<KB_GamePlayHandler>();
  ASSERT_TRUE(race && race->player);
  // The event is raised directly, so the game over does not depend on steering the car into a
  // crash.
  KB_PlayerHandler::OnPlayerDied().raise(race->player->getComponent<KB_PlayerHandler>());
  // One step at a time until the results show, for at most 200 steps or ten seconds, so that a
  // race that never ends fails the checks below and does not hang.
  for (int i = 0; i < 200 && !resultsShown(s.engine()); ++i) s.playFor(kCoarseFrame);
  s.playFor(6.7f);
  EXPECT_FALSE(s.drawn(buttons::kResume));
  EXPECT_TRUE(s.drawn(buttons::kRestart));
  EXPECT_EQ(s.cutOff(), std::vector<std::string>{}) << "results";
  // A Resume button that was hidden but still live would set the time scale back to 1 here, as it
  // did after the first click.
  s.window().click(resume->centre());
  s.frames(3);
  EXPECT_FLOAT_EQ(s.engine().timeScale(), 0);
  EXPECT_FALSE(race->paused);
  EXPECT_TRUE(s.drawn(buttons::kRestart));
}

TEST(PlayCommand, WritesTheScreenshotsItIsAskedFor) {
  const auto folder = std::filesystem::temp_directory_path() / ("nearmiss-play-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the script is fully written before the command reads
    // it.
    std::ofstream script(folder / "steps.txt");
    script << "# a click and a press by name\n0.1 click 5 5\n0.2 press ShowroomButton\n";
  }
  const auto outcome = test::runCommand(app::addPlayCommand, app::AppOptions{.seed = 3, .dataDir = (folder / "data").string()},
                                        {"play", "--size", "320x180", "--frames", "30", "--input", (folder / "steps.txt").string(),
                                         "--screenshot", "0.3:" + (folder / "a.png").string()});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  std::ifstream in(folder / "a.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const PngResult png = decodePng(bytes);
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png.value().width, 320);
  EXPECT_EQ(png.value().height, 180);

  const auto late = test::runCommand(app::addPlayCommand,
                                     app::AppOptions{.seed = 3, .dataDir = (folder / "data").string(), .lang = "en"},
                                     {"play", "--frames", "2", "--screenshot", "5:" + (folder / "b.png").string()});
  // Two frames end long before the fifth second, so the command must report failure and not leave
  // the missing picture unmentioned. The language is set to English because the message is matched
  // by its words.
  EXPECT_EQ(late.exitCode, 1);
  EXPECT_NE(late.err.find("ended before the screenshot"), std::string::npos) << late.err;

  // A 21:9 window's screenshot is written whole.
  const auto wide = test::runCommand(app::addPlayCommand, app::AppOptions{.seed = 3, .dataDir = (folder / "data").string()},
                                     {"play", "--size", "2560x1080", "--frames", "3", "--screenshot", "0.02:" + (folder / "c.png").string()});
  EXPECT_EQ(wide.exitCode, 0) << wide.err;
  std::ifstream wideIn(folder / "c.png", std::ios::binary);
  const std::vector<std::uint8_t> header{std::istreambuf_iterator<char>(wideIn), {}};
  // The header check reads bytes 16 to 23, so a shorter file must stop the test first.
  ASSERT_GT(header.size(), 24u);
  // Joins four bytes with the highest first, as PNG stores its numbers: 0, 0, 10, 0 gives 10 * 256
  // = 2560.
  const auto u32 = [&](std::size_t at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) | (std::uint32_t{header[at + 2]} << 8) |
           header[at + 3];
  };
  // A PNG opens with an 8-byte signature, then the length and type of its first chunk at 4 bytes
  // each, which puts the width at 16 and the height at 20.
  EXPECT_EQ(u32(16), 2560u);  // the image header's width and height
  EXPECT_EQ(u32(20), 1080u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nm
