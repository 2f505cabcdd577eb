#pragma once
// What the menu scene's part builders share: the panel names that EnableMenu buttons open, and the Menu
// being built (engine, showroom controller, the canvas every panel hangs under). Each part of the menu —
// garage, career, ads, lobby — has a builder of its own in a file of its own.

#include <string>
#include <string_view>

#include "menu/kb_main_menu_handler.h"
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

inline std::string name(std::string_view s) { return std::string(s); }

struct Menu {
  Engine& engine;
  KB_MainMenuHandler& handler;
  GameObject& ui;

  GameObject& makePanel(const char* panelName, bool shown) {
    return panel(engine, {.name = panelName, .parent = &ui, .active = shown});
  }
  Button& openButton(GameObject& parent, std::string_view buttonName, const char* panelName, Vector2 at) {
    return button(engine, {.name = name(buttonName), .parent = &parent, .at = at}, handler, "EnableMenu",
                  std::string(panelName));
  }
  // A panel with its way back to the main panel.
  GameObject& emptyPanel(const char* panelName, std::string_view backButton) {
    GameObject& made = makePanel(panelName, false);
    openButton(made, backButton, kMainPanel, {-800, 450});
    return made;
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
