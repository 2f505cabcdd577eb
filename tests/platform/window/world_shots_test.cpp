// The 3D world in a real window, asserted on regions of its screenshots: the showroom's cars, each scene's
// surroundings by day and night, the first-person dashboard and the race at speed. With NEARMISS_GALLERY
// set to a folder, the README's gallery pictures (world-*.png) are written there too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "platform/autopilot/autopilot.h"
#include "garage/mod_applier_base.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/prefs.h"
#include "platform/render/png_codec.h"
#include "platform/window/window_system.h"
#include "shot_pixels.h"
#include "player.h"
#include "race/kb_car_camera.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr float kCoarseFrame = 0.05f;

using testing::pixel;
using testing::Rgb;

// Mean colour of a rectangle given in shares of the shot's width and height.
Rgb mean(const Texture& shot, float x0, float y0, float x1, float y1) {
  return testing::mean(shot, static_cast<int>(x0 * shot.width), static_cast<int>(y0 * shot.height),
                       static_cast<int>(x1 * shot.width), static_cast<int>(y1 * shot.height));
}

// How many pixels of the rectangle pass the test.
template <class Test>
int count(const Texture& shot, float x0, float y0, float x1, float y1, Test test) {
  int n = 0;
  for (int y = static_cast<int>(y0 * shot.height); y < static_cast<int>(y1 * shot.height); ++y) {
    for (int x = static_cast<int>(x0 * shot.width); x < static_cast<int>(x1 * shot.width); ++x) n += test(pixel(shot, x, y)) ? 1 : 0;
  }
  return n;
}

class WorldShots : public ::testing::Test {
protected:
  WorldShots() {
    data_ = std::filesystem::temp_directory_path() / ("nearmiss-world-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    session_.emplace(app::AppOptions{.seed = 5, .dataDir = data_.string(), .lang = "en"});
    window::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.audio = false;
    window_ = &engine().addSystem<window::WindowSystem>(options);
    player_.emplace(engine(), false);
    EXPECT_TRUE(player_->openMenu());
  }
  ~WorldShots() override {
    player_.reset();
    session_.reset();
    std::filesystem::remove_all(data_);
  }

  Engine& engine() { return session_->engine(); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) engine().step(1.0f / 60.0f);
  }
  // Plays on for a while in frames of 50 ms, a third as many to draw as at 60 Hz, where what is asserted
  // after does not hang on the frame rate.
  void playFor(float seconds) {
    for (float played = 0; played < seconds; played += kCoarseFrame) engine().step(kCoarseFrame);
  }
  // The next frame; kept in the gallery folder under galleryName when NEARMISS_GALLERY is set.
  Texture shot(const std::string& galleryName = {}) {
    window_->requestCapture();
    engine().step(1.0f / 60.0f);
    auto taken = window_->takeCapture();
    EXPECT_TRUE(taken.has_value());
    if (!taken) return {};
    const char* folder = std::getenv("NEARMISS_GALLERY");
    if (folder && !galleryName.empty()) {
      const std::vector<std::uint8_t> png = encodePng(*taken);
      std::ofstream(std::filesystem::path(folder) / ("world-" + galleryName + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    return *taken;
  }
  // A race scene three seconds in: the camera behind the car through the countdown.
  Texture scene(int build, const std::string& galleryName = {}) {
    engine().loadScene(build);
    frames(180);
    return shot(galleryName);
  }
  // The screen box around the car on show.
  std::array<float, 4> carBox() {
    const auto* applier = engine().findObjectOfType<ModApplierBase>();
    std::array<float, 4> box{1, 1, 0, 0};
    if (!applier || !applier->bodyRenderer) return box;
    const Bounds b = applier->bodyRenderer->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 p{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y, corner & 4 ? b.max().z : b.min().z};
      Vector2 at{};
      if (!window_->projectToScreen(p, at)) continue;
      box = {std::min(box[0], at.x / kWidth), std::min(box[1], at.y / kHeight), std::max(box[2], at.x / kWidth), std::max(box[3], at.y / kHeight)};
    }
    for (float& v : box) v = std::clamp(v, 0.0f, 1.0f);
    return box;
  }

  std::filesystem::path data_;
  std::optional<app::GameSession> session_;
  window::WindowSystem* window_ = nullptr;
  std::optional<app::Player> player_;
};

int differingPixels(const Texture& a, const Texture& b, const std::array<float, 4>& box) {
  int n = 0;
  for (int y = static_cast<int>(box[1] * kHeight); y < static_cast<int>(box[3] * kHeight); ++y) {
    for (int x = static_cast<int>(box[0] * kWidth); x < static_cast<int>(box[2] * kWidth); ++x) {
      n += pixel(a, x, y).distance(pixel(b, x, y)) > 0.12f ? 1 : 0;
    }
  }
  return n;
}

TEST_F(WorldShots, TheShowroomTurnsEachCarAndNoTwoCarsLookAlike) {
  std::vector<Texture> cars;
  std::array<float, 4> box{};
  for (const int index : {0, 6, 12}) {
    std::string error;
    ASSERT_TRUE(player_->browseTo(index, error)) << error;
    playFor(0.5f);
    box = carBox();
    const Texture first = shot(index == 12 ? "showroom" : "");
    playFor(1);
    const Texture later = shot();
    const float area = (box[2] - box[0]) * kWidth * (box[3] - box[1]) * kHeight;
    ASSERT_GT(area, 0.03f * kWidth * kHeight) << "the car fills a good part of the view";
    // A second of the turntable shows another side of the car.
    EXPECT_GT(differingPixels(first, later, box), 0.15f * area) << index;
    cars.push_back(first);
  }
  const float carArea = (box[2] - box[0]) * kWidth * (box[3] - box[1]) * kHeight;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    for (std::size_t j = i + 1; j < cars.size(); ++j) {
      EXPECT_GT(differingPixels(cars[i], cars[j], {0.2f, 0.25f, 0.8f, 0.85f}), 0.25f * carArea) << i << " and " << j;
    }
  }
}

// The turntable turns until a plate faces the main camera; null when none does within 20 s.
const Transform* plateFacingCamera(Engine& engine, const ModApplierBase& applier) {
  for (int i = 0; i < 400; ++i) {
    engine.step(kCoarseFrame);
    const GameObject* camera = engine.findWithTag("MainCamera");
    if (!camera) continue;
    for (const Handle<GameObject>& plate : {applier.plakaOn, applier.plakaArka}) {
      if (!plate) continue;
      const Transform& t = plate->transform();
      // Squarely seen from the side, whatever the camera's height.
      const Vector3 toCamera = camera->transform().position() - t.position();
      const Vector3 forward = t.forward();
      if (Vector3::dot(Vector3{forward.x, 0, forward.z}.normalized(), Vector3{toCamera.x, 0, toCamera.z}.normalized()) > 0.97f) return &t;
    }
  }
  return nullptr;
}

TEST_F(WorldShots, TheNumberPlateShowsItsStoredText) {
  std::string error;
  ASSERT_TRUE(player_->browseTo(6, error)) << error;
  auto* applier = engine().findObjectOfType<ModApplierBase>();
  ASSERT_NE(applier, nullptr);
  const Transform* plate = plateFacingCamera(engine(), *applier);
  ASSERT_NE(plate, nullptr);
  // The plate's box on screen.
  std::array<float, 4> box{1, 1, 0, 0};
  for (const float x : {-0.26f, 0.26f}) {
    for (const float y : {-0.055f, 0.055f}) {
      Vector2 at{};
      ASSERT_TRUE(window_->projectToScreen(plate->position() + plate->right() * x + plate->up() * y, at));
      box = {std::min(box[0], at.x / kWidth), std::min(box[1], at.y / kHeight), std::max(box[2], at.x / kWidth), std::max(box[3], at.y / kHeight)};
    }
  }
  const auto printed = [&](const std::string& text) {
    // As the garage stores a plate and applies it.
    Prefs::setString(keys::plateKey(applier->gameObject().name()), text);
    applier->UpdateStats();
    return shot(text == "NM 2024" ? "plate" : "");
  };
  const Texture blank = printed("");
  const Texture first = printed("NM 2024");
  const Texture other = printed("WX 1188");
  // Pixels of the plate that the print darkens.
  const auto inked = [&](const Texture& s) {
    int n = 0;
    for (int y = static_cast<int>(box[1] * kHeight); y < static_cast<int>(box[3] * kHeight); ++y) {
      for (int x = static_cast<int>(box[0] * kWidth); x < static_cast<int>(box[2] * kWidth); ++x) {
        n += pixel(blank, x, y).luminance() - pixel(s, x, y).luminance() > 0.15f ? 1 : 0;
      }
    }
    return n;
  };
  const float area = (box[2] - box[0]) * kWidth * (box[3] - box[1]) * kHeight;
  ASSERT_GT(area, 100) << "the plate is big enough to read";
  EXPECT_GT(inked(first), 0.04f * area) << "the stored text prints dark on the plate";
  EXPECT_GT(inked(other), 0.04f * area);
  EXPECT_GT(differingPixels(first, other, box), 0.05f * area) << "another text prints other glyphs";
}

// A ghost: every material of the car on show at 35 % shows the showroom through the car.
TEST_F(WorldShots, ATranslucentCarBlendsOverWhatIsBehindIt) {
  std::string error;
  ASSERT_TRUE(player_->browseTo(6, error)) << error;
  frames(30);
  auto* applier = engine().findObjectOfType<ModApplierBase>();
  ASSERT_NE(applier, nullptr);
  const std::array<float, 4> box = carBox();
  // Its applier would paint the body back every frame.
  applier->setEnabled(false);
  GameObject& car = applier->gameObject();
  const Texture solid = shot();
  for (MeshRenderer* renderer : car.getComponentsInChildren<MeshRenderer>()) {
    for (const auto& material : renderer->materials()) {
      if (!material) continue;
      Color c = material->color();
      c.a *= 0.35f;
      material->setColor(c);
    }
  }
  const Texture ghost = shot();
  car.setActive(false);
  const Texture empty = shot();
  int covered = 0, between = 0;
  for (int y = static_cast<int>(box[1] * kHeight); y < static_cast<int>(box[3] * kHeight); ++y) {
    for (int x = static_cast<int>(box[0] * kWidth); x < static_cast<int>(box[2] * kWidth); ++x) {
      const Rgb o = pixel(solid, x, y), g = pixel(ghost, x, y), e = pixel(empty, x, y);
      if (o.distance(e) < 0.3f) continue;
      ++covered;
      between += g.distance(o) > 0.08f && g.distance(e) > 0.08f ? 1 : 0;
    }
  }
  ASSERT_GT(covered, 1000);
  EXPECT_GT(between, covered / 2) << "neither the solid car nor the empty room: blended";
}

TEST_F(WorldShots, EachThemeShowsItsOwnGroundAndTheNineScenesDiffer) {
  struct Look {
    int build;
    const char* gallery;
  };
  const Look scenes[] = {{1, "highway"}, {2, "night"}, {3, ""}, {4, ""}, {5, "coast"}, {6, "coast-night"}, {7, ""}, {8, "mountain"}, {9, "city"}};
  std::vector<std::vector<Rgb>> signatures;
  std::map<int, Texture> shots;
  for (const Look& look : scenes) {
    const Texture s = scene(look.build, look.gallery);
    signatures.push_back({mean(s, 0, 0, 1, 0.15f), mean(s, 0, 0.3f, 0.25f, 0.5f), mean(s, 0.75f, 0.3f, 1, 0.5f),
                          mean(s, 0, 0.5f, 0.2f, 0.75f), mean(s, 0.8f, 0.5f, 1, 0.75f)});
    shots[look.build] = s;
  }
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    for (std::size_t j = i + 1; j < signatures.size(); ++j) {
      float most = 0;
      for (std::size_t k = 0; k < signatures[i].size(); ++k) most = std::max(most, signatures[i][k].distance(signatures[j][k]));
      EXPECT_GT(most, 0.06f) << "scenes " << scenes[i].build << " and " << scenes[j].build << " look alike";
    }
  }
  const auto blue = [](Rgb p) { return p.b > p.r + 0.3f && p.b > p.g + 0.1f; };
  const auto green = [](Rgb p) { return p.g > p.r + 0.05f && p.g > p.b + 0.05f; };
  // The coast's sea lies left of the road at the horizon; the highway runs through green fields.
  EXPECT_GT(count(shots[5], 0, 0.4f, 0.2f, 0.46f, blue), 0.3f * 0.2f * 0.06f * kWidth * kHeight);
  EXPECT_GT(count(shots[1], 0.85f, 0.6f, 1, 0.75f, green), 0.3f * 0.15f * 0.15f * kWidth * kHeight);
  // City blocks and mountain slopes rise high above the horizon: count what differs from the sky straight
  // above the road.
  const float high = 0.2f * 0.2f * kWidth * kHeight;
  const auto notSky = [&](const Texture& s, float x0) {
    const Rgb sky = mean(s, 0.45f, 0.12f, 0.55f, 0.16f);
    return count(s, x0, 0.12f, x0 + 0.2f, 0.32f, [&](Rgb p) { return p.distance(sky) > 0.15f; });
  };
  EXPECT_GT(notSky(shots[9], 0.05f) + notSky(shots[9], 0.75f), 0.8f * high);
  EXPECT_GT(notSky(shots[8], 0.75f), 0.3f * high);
  // By night the street lamps and their pools light up in warm light under a darker sky.
  const auto warm = [](Rgb p) { return p.r > 0.55f && p.r > p.b + 0.2f; };
  for (const auto& [day, night] : {std::pair{1, 2}, std::pair{5, 6}}) {
    EXPECT_LT(mean(shots[night], 0, 0, 1, 0.3f).luminance(), 0.5f * mean(shots[day], 0, 0, 1, 0.3f).luminance());
    EXPECT_GT(count(shots[night], 0, 0.2f, 1, 1, warm), 400) << night;
  }
}

class RaceShots : public WorldShots {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(player_->startRace(app::RaceRun{.mode = app::RaceMode::OneWay}, error)) << error;
  }
  KB_PlayerHandler* handler() {
    KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
    return race && race->player ? race->player->getComponent<KB_PlayerHandler>() : nullptr;
  }
};

TEST_F(RaceShots, FirstPersonShowsTheDashboardAndATurningWheel) {
  playFor(5.5f);
  auto* camera = engine().findObjectOfType<KB_CarCamera>();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->cameraMode, CameraMode::FPS);
  const Texture straight = shot("first-person");
  // The dashboard fills the bottom of the view, dark under the road's grey.
  EXPECT_LT(mean(straight, 0.3f, 0.9f, 0.7f, 1).luminance(), 0.2f);
  GameObject* wheel = handler()->gameObject().transform().find("Chassis/Interior/Steering Wheel") ?
      &handler()->gameObject().transform().find("Chassis/Interior/Steering Wheel")->gameObject() : nullptr;
  ASSERT_NE(wheel, nullptr);
  EXPECT_TRUE(wheel->activeInHierarchy());
}

TEST_F(RaceShots, ANearMissShakesTheViewAtSpeed) {
  ASSERT_NE(handler(), nullptr);
  auto* camera = engine().findObjectOfType<KB_CarCamera>();
  ASSERT_NE(camera, nullptr);
  handler()->gameObject().addComponent<Autopilot>().seekNearMisses = true;
  // Round to the chase view from behind the car, kept after the countdown.
  for (int i = 0; i < 3; ++i) camera->ChangeCamera();
  playFor(20);
  ASSERT_NE(handler(), nullptr);
  const Texture before = shot();
  KB_PlayerHandler::OnNearMiss().raise(handler(), 120, Side::Left);
  frames(1);
  EXPECT_GT(camera->shake, 0);
  const Texture shaken = shot("near-miss");
  // The whole view jolts, not just the car: the horizon's row of pixels moves.
  EXPECT_GT(differingPixels(before, shaken, {0, 0.3f, 1, 0.5f}), 0.05f * 0.2f * kWidth * kHeight);
  frames(30);
  EXPECT_EQ(camera->shake, 0) << "the shake dies away within a third of a second";
}

}  // namespace
}  // namespace nm
