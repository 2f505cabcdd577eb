/*
 * Fills an OptionsScreen from a fixed table of rows: the words first, then a button and a state
 * label per row, laid out downwards from the first position. Each button gets the screen as its
 * target with an operation name, and the label goes into a field of the screen, which gives the
 * screen a place to write the state.
 */
#include "scenes/options_rows.h"

#include <string_view>

#include "foundation/localization.h"
#include "scenes/button_names.h"

namespace nm::scenes {

void buildOptionRows(Engine& engine, OptionsScreen& screen, const OptionRowsDef& def) {
  screen.onWord = localized("OnText", "On");
  screen.offWord = localized("OffText", "Off");
  screen.controlMethodNames = {localized("ControlKeyboardText", "Keyboard"), localized("ControlButtonsText", "Buttons"),
                               localized("ControlTiltText", "Tilt")};
  // Each language is named in itself, so a player who cannot read the other finds their own.
  screen.languageNames = {"中文", "English"};
  struct Row {
    std::string_view button;
    const char* operation;
    const char* caption;
    // A pointer to member, so the one loop can fill a different label field of the screen for each
    // row.
    Handle<Text> OptionsScreen::*state;
  };
  static constexpr Row kRows[] = {
      {buttons::kNextControllerType, "NextControllerType", "ControlMethodText", &OptionsScreen::controllerTypeLabel},
      {buttons::kToggleLensFlare, "ToggleLensFlare", "LensFlareText", &OptionsScreen::lensFlareLabel},
      {buttons::kToggleBloom, "ToggleBloom", "BloomText", &OptionsScreen::bloomLabel},
      {buttons::kToggleHqLights, "ToggleHQLights", "HqLightsText", &OptionsScreen::hqLightsLabel},
      {buttons::kToggleGhost, "ToggleGhost", "GhostText", &OptionsScreen::ghostLabel},
      {buttons::kLanguage, "NextLanguage", "LanguageText", &OptionsScreen::languageLabel},
  };
  Vector2 at = def.firstButton;
  for (const Row& row : kRows) {
    // Skipping before the step down leaves no gap: from 200 with step 130, five rows stand at 200,
    // 70, -60, -190 and -320.
    if (row.button == buttons::kLanguage && !def.withLanguage) continue;
    button(engine, {.name = std::string(row.button), .parent = def.parent, .at = at, .pin = def.pin, .size = def.buttonSize,
                    .caption = row.caption},
           screen, row.operation);
    Text& state = label(engine, {.name = std::string(row.button) + "State", .parent = def.parent, .at = at + def.stateOffset,
                                 .pin = def.pin, .size = def.stateSize},
                        "", def.stateSize.y >= 50 ? kCaptionSize : kSmallSize);
    state.setAlignment(def.stateAlignment);
    screen.*row.state = &state;
    at.y -= def.step;
  }
}

}  // namespace nm::scenes
