#pragma once
// The smallest race world for the road, traffic and camera tests: a race controller whose mode and road
// the test sets, a main camera, and helpers to build lanes and a traffic pool.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/settings/prefs.h"
#include "platform/ui/canvas.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_traffic_pooling.h"

namespace nm::testing {

class RaceWorldTest : public ::testing::Test {
protected:
  // The controller wakes with the stored defaults; the test then sets what it needs. Its start logs that
  // no catalogue car could be spawned, which the captured log keeps off stderr.
  KB_GamePlayHandler& makeController(KB_GamePlayHandler::Mode mode, bool isOneWay) {
    GameObject& object = engine_.createObject("GamePlay");
    GameObject& hud = engine_.createObject("HUD", &object);
    Canvas& canvas = hud.addComponent<Canvas>();
    KB_GamePlayHandler& controller = object.addComponent<KB_GamePlayHandler>();
    controller.gameplayCanvas = &canvas;
    controller.mode = mode;
    controller.isOneWay = isOneWay;
    return controller;
  }

  GameObject& makeMainCamera(Vector3 position = {}) {
    GameObject& camera = engine_.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera", .localPosition = position});
    camera.addComponent<Camera>();
    return camera;
  }

  // A pool with one lane per x and the given models, woken at once.
  KB_TrafficPooling& makePool(const std::vector<float>& lanes, std::vector<TrafficCars> models = {},
                              GameObject* handler = nullptr) {
    GameObject& object = engine_.create(ObjectDef{.name = "Traffic Pool", .active = false});
    KB_TrafficPooling& pool = object.addComponent<KB_TrafficPooling>();
    for (float x : lanes) pool.lines.emplace_back(engine_.create(ObjectDef{.name = "Lane", .localPosition = {x, 0, 0}}));
    pool.trafficCars = std::move(models);
    pool.handler = handler;
    object.setActive(true);
    return pool;
  }

  void run(float seconds, float frame = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += frame) engine_.step(frame);
  }

  ScopedPrefs prefs_;
  LogCapture log_;
  Engine engine_;
};

}  // namespace nm::testing
