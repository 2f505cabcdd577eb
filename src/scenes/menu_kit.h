#pragma once
// What the menu scene's part builders share: the panel names that EnableMenu buttons open, and the Menu
// being built (engine, showroom controller, the canvas every panel hangs under, the back key). Each part
// of the menu — garage, career, ads, lobby — has a builder of its own in a file of its own.

#include <string>
#include <string_view>

#include "menu/kb_main_menu_handler.h"
#include "menu/quit_on_escape_or_back.h"
#include "platform/core/engine.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {

// Panel object names, as EnableMenu buttons name them.
inline constexpr const char* kMainPanel = "MainMenuPanel";
inline constexpr const char* kOptionsPanel = "OptionsPanel";
inline constexpr const char* kShowroomPanel = "CarSelectionPanel";
inline constexpr const char* kModsPanel = "ModsSelectionPanel";
inline constexpr const char* kModeSelectionPanel = "SceneSelectionPanel";
inline constexpr const char* kCreditsPanel = "CreditsPanel";
inline constexpr const char* kLoadingPanel = "LoadingPanel";
inline constexpr const char* kGaragePanel = "GaragePanel";
inline constexpr const char* kCareerPanel = "CareerPanel";
inline constexpr const char* kLuckyWheelPanel = "LuckyWheelPanel";
inline constexpr const char* kGetCoinsPanel = "GetCoinsPanel";

// Where every screen's way back stands: the top left corner.
inline constexpr Vector2 kBackAt{-830, 480};
inline constexpr Vector2 kBackSize{200, 72};

inline std::string name(std::string_view s) { return std::string(s); }

struct Menu {
  Engine& engine;
  KB_MainMenuHandler& handler;
  GameObject& ui;
  QuitOnEscapeOrBack& backKey;

  GameObject& makePanel(const char* panelName, bool shown) {
    return panel(engine, {.name = panelName, .parent = &ui, .active = shown});
  }
  Button& openButton(const WidgetDef& def, const char* panelName) {
    return button(engine, def, handler, "EnableMenu", std::string(panelName));
  }
  // A screen's way back to the main panel, which the back key presses too.
  Button& backButton(GameObject& screen, std::string_view buttonName) {
    Button& back = openButton({.name = name(buttonName), .parent = &screen, .at = kBackAt, .pin = Pin::TopLeft,
                               .size = kBackSize, .caption = "BackText", .icon = "back"},
                              kMainPanel);
    backKey.screenBacks.push_back(back);
    return back;
  }
  // A panel with its way back to the main panel.
  GameObject& emptyPanel(const char* panelName, std::string_view backName) {
    GameObject& made = makePanel(panelName, false);
    backButton(made, backName);
    return made;
  }
  // A dialog of a screen, closed with it: a message and a close button, which the back key presses too.
  GameObject& messageDialog(GameObject& screen, const char* dialogName, std::string textName, std::string_view closeName) {
    GameObject& card = dialog(engine, {.name = dialogName, .parent = &screen, .active = false, .size = {760, 360}});
    GameObject& shown = card.transform().parent()->gameObject();
    label(engine, {.name = std::string(dialogName) + "Text", .parent = &card, .at = {0, 60}, .size = {700, 90},
                   .caption = std::move(textName)},
          "", kTitleSize);
    closeDialogButton(shown, card, closeName, "OkText", {0, -100});
    return shown;
  }
  // A button on a dialog's card that closes the dialog; the back key presses it too.
  Button& closeDialogButton(GameObject& shown, GameObject& card, std::string_view closeName, std::string captionName,
                            Vector2 at) {
    Button& close = closeButton(engine, {.name = name(closeName), .parent = &card, .at = at, .caption = std::move(captionName)}, shown);
    backKey.dialogCloses.push_back(close);
    return close;
  }
};

// The garage, mods and lucky-wheel panels (menu_garage.cpp).
void buildGarage(Menu& m);
// The career panel (menu_career.cpp).
void buildCareer(Menu& m);
// The ad bootstrap and timer, the ad support with the get-coins panel, the ad-free and car-pack offers
// (menu_ads.cpp).
void buildAds(Menu& m);
// The online lobby (menu_lobby.cpp).
void buildLobby(Menu& m);

}  // namespace nm::scenes
