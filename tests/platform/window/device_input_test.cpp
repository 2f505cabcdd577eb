/*
 * Checks how device events turn into the game's input, first through plain mapping functions and
 * then with whole SDL events fed to a DeviceInput. Fed events become readable in the engine's
 * Input after the next step, and one step later a fresh press counts as merely held. The left
 * mouse button acts as finger 0, so a click arrives as a touch.
 */
#include "platform/window/device_input.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace nm::window {
namespace {

TEST(DeviceInput, KeysAndControllerButtonsMapToTheGamesKeys) {
  EXPECT_EQ(keyFromSdl(SDLK_ESCAPE), Key::Escape);
  EXPECT_EQ(keyFromSdl(SDLK_AC_BACK), Key::Escape);
  EXPECT_EQ(keyFromSdl(SDLK_w), Key::W);
  EXPECT_EQ(keyFromSdl(SDLK_7), Key::Alpha7);
  EXPECT_EQ(keyFromSdl(SDLK_LEFT), Key::LeftArrow);
  // A key without a mapping gives an empty result, not some default key.
  EXPECT_FALSE(keyFromSdl(SDLK_F5));
  EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_B), Key::Escape);
  EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP), Key::UpArrow);
  EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_Y), Key::N);
  EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), Key::H);
  EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Key::C);
  EXPECT_FALSE(keyFromControllerButton(SDL_CONTROLLER_BUTTON_LEFTSTICK));
}

TEST(DeviceInput, SticksHaveADeadZoneAndTriggersReadFromZero) {
  struct Case {
    Uint8 axis;
    Sint16 raw;
    float value;
  };
  // 3000 of 32767 is about 0.09 and falls into the stick's dead zone. A trigger has its rest at
  // zero, so 16384 reads as half and a slightly negative value as 0.
  for (const Case c : {Case{SDL_CONTROLLER_AXIS_LEFTX, 3000, 0}, Case{SDL_CONTROLLER_AXIS_LEFTX, 32767, 1},
                       Case{SDL_CONTROLLER_AXIS_LEFTX, -32768, -1}, Case{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, 0.5f},
                       Case{SDL_CONTROLLER_AXIS_TRIGGERLEFT, -100, 0}}) {
    EXPECT_NEAR(controllerAxisValue(c.axis, c.raw), c.value, 0.01f) << int(c.axis) << " " << c.raw;
  }
}

TEST(DeviceInput, EventsReachTheInputLayerAsKeysAxesAndFingerZero) {
  Engine engine;
  Input& input = Input::of(engine);
  DeviceInput device;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_UP;
  EXPECT_TRUE(device.feed(e, input, 720));
  e.key.repeat = 1;  // auto-repeat is not a new press
  device.feed(e, input, 720);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  axis.caxis.value = 32767;
  device.feed(axis, input, 720);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 20;
  // SDL counts y from the top, so the window height passed in is needed to flip it: 720 - 20 =
  // 700.
  device.feed(down, input, 720);
  engine.step(0.02f);
  EXPECT_TRUE(input.getKeyDown(Key::UpArrow));
  EXPECT_FLOAT_EQ(input.axis(Axis::Throttle), 1);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).fingerId, 0);
  EXPECT_FLOAT_EQ(input.touch(0).position.y, 700);  // from the bottom

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  device.feed(up, input, 720);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(device.feed(move, input, 720));  // no finger is down
  engine.step(0.02f);
  // No key-up was fed, so the key stays held, while the flag for a new press lasts a single step.
  EXPECT_TRUE(input.getKey(Key::UpArrow));
  EXPECT_FALSE(input.getKeyDown(Key::UpArrow));
  // A lifted finger is still listed in the step that reports its end, so the count is 1 and not 0.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace nm::window
