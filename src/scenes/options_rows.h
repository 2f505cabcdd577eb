#pragma once
// The options screen's rows, shared by the menu's options panel and the race's pause menu: for each option
// a button and the label that shows its state, with the state words in the chosen language.

#include "platform/framework/options_screen.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {

struct OptionRowsDef {
  GameObject* parent = nullptr;
  Vector2 firstButton{};  // the first row's button; later rows stand `step` lower
  float step = 0;
  Pin pin = Pin::Centre;
  Vector2 buttonSize{};
  Vector2 stateOffset{};  // the state label, from its button
  Vector2 stateSize{};
  TextAlignment stateAlignment = TextAlignment::Center;
  bool withLanguage = false;  // the language row (the menu's only)
};

// Fills the screen's state words and builds its rows.
void buildOptionRows(Engine& engine, OptionsScreen& screen, const OptionRowsDef& def);

}  // namespace nm::scenes
