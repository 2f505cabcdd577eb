/*
 * Translates SDL events into the input layer's keys, axes and touches. feed() takes one event at a
 * time and queues what it means; keyboard keys and controller buttons end up as the same Key
 * values, so code that reads input needn't know the device. Between events it remembers just the
 * open controller and whether the left mouse button is down, and it returns whether it took the
 * event.
 */
#include "platform/window/device_input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace nm::window {
namespace {

constexpr float kStickDeadZone = 0.12f;

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode key) {
  // Maps by distance from the first letter, so 'd' is Key::A + 3. This needs the letters in Key,
  // and likewise the digits, to stay consecutive and in order.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    default: return std::nullopt;
  }
}

// Buttons pose as keys, so the D-pad steers through the arrow keys that the keyboard uses.
std::optional<Key> keyFromControllerButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::RightArrow;
    case SDL_CONTROLLER_BUTTON_A: return Key::Return;
    case SDL_CONTROLLER_BUTTON_X: return Key::Space;
    // The keyboard's driving keys: nitrous, horn and the camera.
    case SDL_CONTROLLER_BUTTON_Y: return Key::N;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::H;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::C;
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_BACK: case SDL_CONTROLLER_BUTTON_START: return Key::Escape;
    default: return std::nullopt;
  }
}

float controllerAxisValue(Uint8 axis, Sint16 raw) {
  // The range of raw values is lopsided: -32768 gives slightly less than -1 and is clamped.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // Triggers rest at 0 and only go one way, so they get no dead zone.
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return std::max(v, 0.0f);
  if (std::fabs(v) < kStickDeadZone) return 0;
  // Stretches what lies beyond the dead zone back to the full range, so the value grows from 0
  // without a jump: 0.56 gives 0.44 / 0.88 = 0.5. copysign makes it work the same to the left.
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

DeviceInput::~DeviceInput() {
  if (controller_) SDL_GameControllerClose(controller_);
}

bool DeviceInput::feed(const SDL_Event& event, Input& input, int windowHeight) {
  // SDL counts y from the top and touches count it from the bottom: y = 100 in a window 720 high
  // becomes 620.
  const auto touchAt = [&](int x, int y) { return Vector2{static_cast<float>(x), static_cast<float>(windowHeight - y)}; };
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated down events. They count as taken but queue nothing, so one press
      // stays one press.
      if (event.key.repeat) return true;
      const auto key = keyFromSdl(event.key.keysym.sym);
      if (!key) return false;
      event.type == SDL_KEYDOWN ? input.queueKeyDown(*key) : input.queueKeyUp(*key);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // The first controller is kept; others that are plugged in while it is open are ignored.
      if (!controller_) controller_ = SDL_GameControllerOpen(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal SDL gives an instance id, not the device index it gives on adding, so the ids
      // are compared.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == event.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // A removed controller sends no more motion events, so without these zeros a pulled
        // trigger or turned stick would stay in force.
        input.queueAxis(Axis::SteerX, 0);
        input.queueAxis(Axis::Throttle, 0);
        input.queueAxis(Axis::Brake, 0);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const float value = controllerAxisValue(event.caxis.axis, event.caxis.value);
      // Other axes count as taken but have no effect.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input.queueAxis(Axis::SteerX, value);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) input.queueAxis(Axis::Throttle, value);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) input.queueAxis(Axis::Brake, value);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto key = keyFromControllerButton(event.cbutton.button);
      if (!key) return false;
      event.type == SDL_CONTROLLERBUTTONDOWN ? input.queueKeyDown(*key) : input.queueKeyUp(*key);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
      // The left button acts as finger 0. mouseDown_ keeps each touch in order: no second down,
      // and no move or up without a down before it.
      if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) return false;
      mouseDown_ = true;
      input.queueTouchDown(0, touchAt(event.button.x, event.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (!mouseDown_) return false;
      input.queueTouchMove(0, touchAt(event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
      mouseDown_ = false;
      input.queueTouchUp(0);
      return true;
    default:
      return false;
  }
}

}  // namespace nm::window
