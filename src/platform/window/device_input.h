#pragma once
// Real devices into the input layer: keys down and up, a game controller's left stick and triggers on
// Axis::SteerX / Throttle / Brake (its pad and face buttons as arrow keys, Return and Escape), and the left
// mouse button as touch finger 0. Touch positions are pixels from the window's bottom left, y up, as the
// game's touch controls read them.

#include <optional>

#include <SDL.h>

#include "platform/input/key.h"

namespace nm {
class Input;
}

namespace nm::window {

// The game's key for an SDL key; none for keys the game does not name.
std::optional<Key> keyFromSdl(SDL_Keycode key);
// The key a controller button stands for; none for the others.
std::optional<Key> keyFromControllerButton(Uint8 button);
// A stick or trigger's raw value on the game's scale: sticks -1..1 with a small dead zone, triggers 0..1.
float controllerAxisValue(Uint8 axis, Sint16 raw);

class DeviceInput {
public:
  ~DeviceInput();

  // Feeds one event to the input layer. Returns true for events it took (keys, controller, mouse).
  bool feed(const SDL_Event& event, Input& input, int windowHeight);

private:
  SDL_GameController* controller_ = nullptr;
  bool mouseDown_ = false;
};

}  // namespace nm::window
