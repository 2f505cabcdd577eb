/*
 * Assembles the menu scene: the showroom with its car spot, camera and floor, then the canvas and
 * the panels on it. buildMenuScene creates the KB_MainMenuHandler first and passes it on inside a
 * Menu; the builders store panels, labels and buttons in its fields and bind buttons to its
 * operations by name. Later builders read fields that earlier ones set, so the calls run in a
 * fixed order, ending with the widgets that lie over the panels.
 */
#include "scenes/menu_scene.h"

#include <memory>
#include <string>
#include <utility>

#include "menu/animation_pause.h"
#include "menu/camera_controller.h"
#include "menu/chest_animation.h"
#include "menu/crisp_effect.h"
#include "menu/effect_control.h"
#include "menu/kb_main_menu_handler.h"
#include "menu/non_repeating_random_image.h"
#include "menu/obje_sil.h"
#include "menu/quit_on_escape_or_back.h"
#include "menu/show_text.h"
#include "menu/tq_ilk_acilis.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/framework/options_screen.h"
#include "platform/render/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "foundation/localization.h"
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"
#include "scenes/options_rows.h"
#include "scenes/scene_content.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {
namespace {

// The card under a screen's rows, where they stand over the car.
constexpr Color kCard{0.07f, 0.1f, 0.18f, 0.82f};

// Points at components that belong to scene objects, not to this struct. The orbit goes to the
// showroom panel's garage button and the sharpening effect to the options sliders.
struct Showroom {
  CameraController* orbit;
  CrispEffect* sharpen;
};

// Builds the 3D side of the menu and records the car's spot in the handler, where buildTurntable
// later reads it. It has to run before builders that search the scene for the CameraController, as
// buildGarage does; otherwise their buttons are built without camera moves.
Showroom buildShowroom(Engine& engine, KB_MainMenuHandler& handler) {
  GameObject& spot = engine.create(ObjectDef{.name = kCarSpawnLocationName});
  handler.carSpawnLocation = spot;

  // The camera's views place it on the pivot's +z side, so it is turned to look back at the pivot: every
  // view keeps the car in front of it. It starts where the "mainmenu" view puts it.
  GameObject& pivot = engine.create(ObjectDef{.name = "CameraPivot", .localPosition = {0, 1, 0}, .localEulerAngles = {-5.7f, -24, 0}});
  auto& orbit = pivot.addComponent<CameraController>();
  orbit._lerpRate = 0.05f;
  orbit.deger = 2;
  orbit.oynat = true;
  // The camera hangs 4.57 from a pivot that stands 1 above the car's spot, so turning the pivot
  // swings the camera round the car at that distance. The half turn about y makes it face the
  // pivot.
  GameObject& camera = engine.create(ObjectDef{.name = "Main Camera", .tag = "MainCamera", .parent = &pivot,
                                               .localPosition = {0, 0, 4.57f}, .localEulerAngles = {0, 180, 0}});
  camera.addComponent<Camera>();
  camera.addComponent<AudioListener>();
  auto& sharpen = camera.addComponent<CrispEffect>();

  // The car on show stands on a floor; without one its rigid body falls out of view.
  GameObject& floor = engine.create(ObjectDef{.name = "Showroom Floor", .layer = Layers::kAsphalt, .localPosition = {0, -0.25f, 0}});
  // A collider 0.5 high centred at y = -0.25 puts the floor's surface at exactly 0, level with the
  // car's spot. The mesh bounds hold half sizes, so {20, 0.25, 20} describes the same box as {40,
  // 0.5, 40}; the two must be changed together.
  floor.addComponent<BoxCollider>().setSize({40, 0.5f, 40});
  floor.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Showroom Floor", Bounds{{}, {20, 0.25f, 20}}}));
  auto floorLook = std::make_shared<Material>(Shader::find("Standard"), "Showroom Floor");
  floorLook->setColor({0.32f, 0.33f, 0.36f, 1});
  floor.addComponent<MeshRenderer>().setSharedMaterial(std::move(floorLook));

  // A directional light shines the same way everywhere, so only its angles are set and its
  // position is left alone.
  GameObject& sun = engine.create(ObjectDef{.name = "Showroom Light", .localEulerAngles = {50, -30, 0}});
  sun.addComponent<Light>().setType(Light::Type::Directional);
  return {&orbit, &sharpen};
}

// The quit confirmation of the main panel: the quit button and the back key open it.
GameObject& buildQuitConfirm(Menu& m, GameObject& main) {
  // The returned card holds the widgets; its parent is the object to show and hide, and that is
  // what the back key and the caller receive.
  GameObject& card = dialog(m.engine, {.name = "QuitConfirmPanel", .parent = &main, .active = false, .size = {760, 360}});
  GameObject& shown = card.transform().parent()->gameObject();
  caption(m.engine, {.name = "QuitConfirmText", .parent = &card, .at = {0, 60}, .size = {700, 90}}, "QuitConfirmText", kTitleSize);
  button(m.engine, {.name = name(buttons::kQuitYes), .parent = &card, .at = {-170, -100}, .caption = "YesText"}, m.handler,
         "QuitGame");
  // The shared helper makes this button close the dialog and also registers it with the back key.
  // The yes button is not registered, so the back key cannot quit through it.
  m.closeDialogButton(shown, card, buttons::kQuitNo, "NoText", {170, -100});
  m.backKey.quitConfirm = shown;
  return shown;
}

// This is the one screen in this file that is built already shown. The open buttons name their
// panels as text, so panels made later, such as the career or the lucky wheel, need not exist yet.
void buildMainPanel(Menu& m) {
  GameObject& main = m.makePanel(kMainPanel, true);
  // Height shared by the five large buttons, whose centres are 280 apart from -560 to 560. The
  // play button is wider, 280 against 250, which narrows the gaps beside it to 15 while the outer
  // ones are 30.
  constexpr float kRow = -290;
  // Play carries two operations: it opens the mode selection and calls BestScores on the handler,
  // which holds that panel's score labels.
  m.openButton({.name = name(buttons::kPlay), .parent = &main, .at = {0, kRow}, .size = {280, 104}, .caption = "PlayText",
                .icon = "current"},
               kModeSelectionPanel)
      .addOperation(m.handler, "BestScores");
  m.openButton({.name = name(buttons::kShowroom), .parent = &main, .at = {-280, kRow}, .size = {250, 84},
                .caption = "CarsText", .icon = "car"},
               kShowroomPanel);
  m.openButton({.name = name(buttons::kCareer), .parent = &main, .at = {280, kRow}, .size = {250, 84},
                .caption = "CareerText", .icon = "star"},
               kCareerPanel);
  m.openButton({.name = name(buttons::kLuckyWheel), .parent = &main, .at = {-560, kRow}, .size = {250, 84},
                .caption = "LuckyWheelText", .icon = "disc"},
               kLuckyWheelPanel);
  m.openButton({.name = name(buttons::kGetCoins), .parent = &main, .at = {560, kRow}, .size = {250, 84},
                .caption = "GetCoinsText", .icon = "video"},
               kGetCoinsPanel);
  m.openButton({.name = name(buttons::kOptions), .parent = &main, .at = {830, 480}, .pin = Pin::TopRight, .size = kBackSize,
                .caption = "OptionsText", .icon = "settings"},
               kOptionsPanel);
  m.openButton({.name = name(buttons::kCredits), .parent = &main, .at = {610, 480}, .pin = Pin::TopRight, .size = kBackSize,
                .caption = "CreditsTitleText", .icon = "star"},
               kCreditsPanel);
  // Built before the quit button because the button's action needs a handle to it. The action goes
  // through the handle at each press and does nothing if the dialog no longer exists.
  GameObject& confirm = buildQuitConfirm(m, main);
  const Handle<GameObject> asked(confirm);
  button(m.engine, {.name = name(buttons::kQuit), .parent = &main, .at = kBackAt, .pin = Pin::TopLeft, .size = kBackSize,
                    .caption = "QuitText", .icon = "quit"})
      .addAction([asked] {
        if (GameObject* shown = asked.get()) shown->setActive(true);
      });
  // The handler is given the two offer buttons as game objects, so each can be switched as a
  // whole, picture and caption included.
  m.handler.carPack = button(m.engine, {.name = name(buttons::kCarPack), .parent = &main, .at = {-800, 200}, .pin = Pin::Left,
                                        .size = {240, 76}, .caption = "CarPackText", .icon = "car"},
                             m.handler, "ShowPackPlane")
                          .gameObject();
  m.handler.adFreeButton = button(m.engine, {.name = name(buttons::kAdFree), .parent = &main, .at = {-800, 100},
                                             .pin = Pin::Left, .size = {240, 76}, .caption = "AdFreeText", .icon = "check"},
                                  m.handler, "ShowAdFree")
                               .gameObject();
  // Drawn over the buttons made after it.
  confirm.transform().setAsLastSibling();
  // buildLobby reads this field to choose its parent, so it has to be set before that runs.
  m.handler.mainMenu = main;
}

// Lays out the car selection and gives the handler the widgets that depend on the car on show.
// Name and price start empty, and nothing here chooses which of the buttons and pictures apply to
// a car.
void buildShowroomPanel(Menu& m, CameraController& orbit) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  GameObject& showroom = m.makePanel(kShowroomPanel, false);
  button(e, {.name = name(buttons::kNextCar), .parent = &showroom, .at = {820, 0}, .pin = Pin::Right, .size = {220, 84},
             .caption = "NextText", .icon = "next"},
         h, "PositiveCarIndex");
  button(e, {.name = name(buttons::kPreviousCar), .parent = &showroom, .at = {-820, 0}, .pin = Pin::Left, .size = {220, 84},
             .caption = "PreviousText", .icon = "previous"},
         h, "NegativeCarIndex");
  // Buy and select stand at the same place, so they overlap if both are shown. The handler holds
  // both objects and can switch between them; the two coin pictures further down are paired in the
  // same way.
  h.buyCarButton = button(e, {.name = name(buttons::kBuyCar), .parent = &showroom, .at = {220, -420}, .pin = Pin::Bottom,
                              .caption = "BuyText", .icon = "coin"},
                          h, "BuyCar")
                       .gameObject();
  h.selectCarButton = button(e, {.name = name(buttons::kSelectCar), .parent = &showroom, .at = {220, -420}, .pin = Pin::Bottom,
                                 .caption = "SelectText", .icon = "check"},
                             h, "SelectCar")
                          .gameObject();
  m.backButton(showroom, buttons::kShowroomBack);

  // The garage button sits in a widget of its own, and the handler gets that widget, so hiding it
  // hides the button with it.
  GameObject& mods = widget(e, {.name = "ModCarPanel", .parent = &showroom, .at = {-220, -420}, .pin = Pin::Bottom, .size = {260, 84}});
  Button& garage = m.openButton({.name = name(buttons::kGarage), .parent = &mods, .caption = "GarageText", .icon = "upgrade"},
                                kGaragePanel);
  // Opening the garage also moves the camera to its garage view. The garage's back button makes
  // the opposite move, to "mainmenu".
  garage.addOperation(orbit, "camAnim", std::string("garage"));
  h.modCarPanel = mods;

  h.carLock = image(e, {.name = "CarLock", .parent = &showroom, .at = {0, 120}, .size = {96, 96}, .icon = "lock"}).gameObject();
  h.carName = label(e, {.name = "CarNameLabel", .parent = &showroom, .at = {0, 400}, .pin = Pin::Top, .size = {900, 90}}, "",
                    kTitleSize);
  // At 40 and 320 wide, the label begins at -120, just right of the coin picture, which ends at
  // -132. Aligned left, the figure stays beside the picture whatever its length.
  h.carPrice = label(e, {.name = "CarPriceLabel", .parent = &showroom, .at = {40, 320}, .pin = Pin::Top, .size = {320, 60}}, "",
                     kFigureSize);
  h.carPrice->setAlignment(TextAlignment::Left);
  h.carCoinYes = image(e, {.name = "CarCoinYes", .parent = &showroom, .at = {-160, 320}, .pin = Pin::Top, .size = {56, 56},
                           .icon = "coin"}).gameObject();
  h.carCoinNo = image(e, {.name = "CarCoinNo", .parent = &showroom, .at = {-160, 320}, .pin = Pin::Top, .size = {56, 56},
                          .icon = "lock"}).gameObject();
  // buildPurchaseDialogs dereferences this field without a test, so it must be set by then.
  h.carSelectionMenu = showroom;
}

// Modes reach the handler as bare numbers: 0 for one way, 1 for two way and 3 for bomb. Time
// attack sends no mode number from here; its button opens a row of distances, and choosing one
// sends the metres. The numbers and the handler's reading of them have to agree.
void buildModeSelectionPanel(Menu& m, const MenuContent& content) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  GameObject& modes = m.makePanel(kModeSelectionPanel, false);
  image(e, {.name = "ModesCard", .parent = &modes, .at = {0, 60}, .size = {1420, 380}}).setColor(kCard);
  constexpr Vector2 kModeSize{300, 110};
  button(e, {.name = name(buttons::kOneWay), .parent = &modes, .at = {-540, 0}, .size = kModeSize, .caption = "OneWayText"}, h,
         "SelectMode", 0);
  button(e, {.name = name(buttons::kTwoWay), .parent = &modes, .at = {-180, 0}, .size = kModeSize, .caption = "TwoWayText"}, h,
         "SelectMode", 1);
  button(e, {.name = name(buttons::kBomb), .parent = &modes, .at = {540, 0}, .size = kModeSize, .caption = "BombText"}, h,
         "SelectMode", 3);
  m.backButton(modes, buttons::kModeSelectionBack);

  // Starts hidden and stands below the card, whose lower edge is at 60 - 190 = -130.
  GameObject& distances = panel(e, {.name = "TimeAttackDistancePanel", .parent = &modes, .at = {0, -230}, .active = false});
  const Handle<GameObject> chooser(distances);
  button(e, {.name = name(buttons::kTimeAttack), .parent = &modes, .at = {180, 0}, .size = kModeSize, .caption = "TimeAttackText"})
      .addAction([chooser] {
        if (GameObject* shown = chooser.get()) shown->setActive(!shown->activeSelf());
      });
  // Centres the row for any number of distances with steps of 300: three start at -300 and four at
  // -450. The count becomes a float before 1 is taken away, because an unsigned 0 - 1 would wrap
  // round; with an empty list the loop simply makes no buttons.
  const auto count = static_cast<float>(content.timeAttackDistances.size());
  float x = -150 * (count - 1);
  for (const int metres : content.timeAttackDistances) {
    Button& made = button(e, {.name = buttons::timeAttackDistance(metres), .parent = &distances, .at = {x, 0}, .size = {260, 84}},
                          h, "TimeAttackDistance", metres);
    // The caption is a separate label because its text is put together here: 500 becomes "500 m"
    // with the fallback pattern.
    label(e, {.name = "DistanceCaption", .parent = &made.gameObject(), .size = {236, 72}},
          formatText(localized("MetresFormat", "{0} m"), {std::to_string(metres)}));
    x += 300;
  }

  // Each score stands 150 above its mode's button, so the x values passed in must repeat those of
  // the four buttons.
  const auto best = [&](const char* labelName, float at) -> Text& {
    return label(e, {.name = labelName, .parent = &modes, .at = {at, 150}, .size = {340, 110}}, "", kCaptionSize);
  };
  h.bestScoreOneWay = best("BestScoreOneWay", -540);
  h.bestScoreTwoWay = best("BestScoreTwoWay", -180);
  h.bestScoreTimeLeft = best("BestScoreTimeAttack", 180);
  h.bestScoreBomb = best("BestScoreBomb", 540);
  h.sceneSelectionMenu = modes;
}

// The effect may be null: the sliders then start at 0.5 and 0.2. Otherwise they start at the
// effect's own values, so that they agree with what is on screen.
void buildOptionsPanel(Menu& m, CrispEffect* effect) {
  Engine& e = m.engine;
  GameObject& options = m.emptyPanel(kOptionsPanel, buttons::kOptionsBack);
  caption(e, {.name = "OptionsTitle", .parent = &options, .at = {0, 400}, .pin = Pin::Top, .size = {700, 80}}, "OptionsText",
          kTitleSize);
  image(e, {.name = "OptionsCard", .parent = &options, .at = {0, -10}, .size = {980, 680}}).setColor(kCard);
  auto& screen = options.addComponent<OptionsScreen>();
  // Rows go down from 270 in steps of 85. Six rows end at -155, above the sharpen captions at
  // -230; a seventh, at -240, would run into them.
  buildOptionRows(e, screen, {.parent = &options, .firstButton = {-180, 270}, .step = 85, .buttonSize = {360, 76},
                              .stateOffset = {380, 0}, .stateSize = {300, 60}, .stateAlignment = TextAlignment::Left,
                              .withLanguage = true});

  auto& control = options.addComponent<effectControl>();
  control._effect = effect;
  caption(e, {.name = "SharpenStrengthCaption", .parent = &options, .at = {-280, -230}, .size = {300, 50}}, "SharpenStrengthText",
          kSmallSize);
  Slider& strength = slider(e, {.name = "SharpenStrengthSlider", .parent = &options, .at = {150, -230}}, 0, 2,
                            effect ? effect->_strength : 0.5f);
  // The binding names its operation as text, so "Strenght" can be respelled here only together
  // with effectControl.
  strength.onValueChanged().push_back(UiBinding{.target = &control, .operation = "Strenght", .arg = {}, .action = {}});
  caption(e, {.name = "SharpenEdgesCaption", .parent = &options, .at = {-280, -300}, .size = {300, 50}}, "SharpenEdgesText",
          kSmallSize);
  Slider& edges = slider(e, {.name = "SharpenEdgesSlider", .parent = &options, .at = {150, -300}}, 0, 1,
                         effect ? effect->_edges : 0.2f);
  edges.onValueChanged().push_back(UiBinding{.target = &control, .operation = "Edges", .arg = {}, .action = {}});
  m.handler.optionsMenu = options;
}

void buildLoadingPanel(Menu& m, const MenuContent& content) {
  Engine& e = m.engine;
  GameObject& loading = m.makePanel(kLoadingPanel, false);
  // Full alpha, so nothing behind the loading screen shows through. The line relies on makePanel
  // giving the object an Image.
  loading.getComponent<Image>()->setColor({0.04f, 0.06f, 0.12f, 1});
  auto& picture = loading.addComponent<NonRepeatingRandomImage>();
  picture.displayImage = &image(e, {.name = "LoadingPicture", .parent = &loading, .size = {900, 500}});
  // Each picture is a sprite known by its name alone, without a texture. An empty list would leave
  // the component with no picture to choose from.
  for (const std::string& sprite : content.loadingPictures) {
    picture.availableImages.push_back(std::make_shared<const Sprite>(Sprite{.name = sprite, .texture = nullptr}));
  }
  caption(e, {.name = "LoadingCaption", .parent = &loading, .at = {0, -340}, .size = {600, 70}}, "LoadingText", kCaptionSize);
  // The bar runs from 0 to 1, so progress has to be given as a share and not as a percentage.
  m.handler.loadingBar = &slider(e, {.name = "LoadingBar", .parent = &loading, .at = {0, -420}, .size = {900, 32}}, 0, 1, 0);
  m.handler.loadingScreen = loading;
}

// Both dialogs hang under the showroom panel, so they disappear with it. They are made after the
// panel's other widgets and are therefore drawn over them.
void buildPurchaseDialogs(Menu& m) {
  KB_MainMenuHandler& h = m.handler;
  GameObject* showroom = h.carSelectionMenu.get();
  h.buyCarOkPanel = m.messageDialog(*showroom, "BuyCarOkPanel", "BuyCarOkLabel", buttons::kCloseBuyCarOk);
  h.enoughMoneyPanel = m.messageDialog(*showroom, "EnoughMoneyPanel", "EnoughMoneyLabel", buttons::kCloseNotEnoughMoney);
}

// Has to come last: the tip and the top bar then become the canvas's last children and are drawn
// over the panels made before them.
void buildBehaviours(Menu& m) {
  Engine& e = m.engine;
  e.createObject("FirstLaunch").addComponent<TQ_IlkAcilis>();
  e.createObject("FrameRate").addComponent<objeSil>().mainmenuSorgu = true;

  auto& tips = m.ui.addComponent<ShowText>();
  // Built inactive and empty, so no tip is visible until something fills and shows it.
  tips.tipText = &label(e, {.name = "TipText", .parent = &m.ui, .at = {0, -450}, .active = false, .size = {1200, 60}}, "");

  // The balances stand in the top bar's middle, each with its picture at its left.
  GameObject& topBar = widget(e, {.name = "TopBar", .parent = &m.ui, .at = {0, 480}, .pin = Pin::Top, .size = {760, 80}});
  // The coin picture ends at -222 and its figure begins at -215; the token's picture ends at 88
  // and its figure begins at 100. The figures are aligned left, so a longer balance grows away
  // from its picture.
  image(e, {.name = "CoinIcon", .parent = &topBar, .at = {-250, 0}, .size = {56, 56}, .icon = "coin"})
      .gameObject()
      .addComponent<AnimationPause>()
      .x = false;
  m.handler.currency = label(e, {.name = "CurrencyLabel", .parent = &topBar, .at = {-120, 0}, .size = {190, 60}}, "0", kFigureSize);
  m.handler.currency->setAlignment(TextAlignment::Left);
  image(e, {.name = "TokenIcon", .parent = &topBar, .at = {60, 0}, .size = {56, 56}, .icon = "token"})
      .gameObject()
      .addComponent<AnimationPause>()
      .x = true;
  m.handler.token = label(e, {.name = "TokenLabel", .parent = &topBar, .at = {160, 0}, .size = {120, 60}}, "0", kFigureSize);
  m.handler.token->setAlignment(TextAlignment::Left);
  image(e, {.name = "ChestIcon", .parent = &topBar, .at = {320, 0}, .size = {60, 60}, .icon = "chest"})
      .gameObject()
      .addComponent<ChestAnimation>();
}

}  // namespace

// The handler and the showroom come first because the panel builders write to the one and refer to
// the other. The purchase dialogs need the showroom panel, the garage needs the car's spot and the
// camera, and the lobby looks for the main panel, so these calls cannot move ahead of what they
// use.
void buildMenuScene(Engine& engine) {
  MenuContent content = loadMenuContent();
  KB_MainMenuHandler& handler = engine.createObject(kMenuHandlerName).addComponent<KB_MainMenuHandler>();
  // Only the moneys are moved out of the content; the distances and loading pictures are still
  // read further down.
  handler.moneys = std::move(content.moneys);
  const Showroom showroom = buildShowroom(engine, handler);

  auto& backKey = engine.createObject("BackKey").addComponent<QuitOnEscapeOrBack>();
  // Menu holds references and owns nothing. It lives only while the scene is built, so actions
  // that run later must capture handles of their own and not m.
  Menu m{engine, handler, canvas(engine, "MenuCanvas"), backKey};
  buildMainPanel(m);
  buildShowroomPanel(m, *showroom.orbit);
  buildModeSelectionPanel(m, content);
  buildOptionsPanel(m, showroom.sharpen);
  buildLoadingPanel(m, content);
  // Set before the two captions below, which take it as their parent.
  handler.creditsMenu = m.emptyPanel(kCreditsPanel, buttons::kCreditsBack);
  caption(engine, {.name = "CreditsTitle", .parent = handler.creditsMenu.get(), .at = {0, 120}, .size = {900, 100}}, "GameTitleText",
          kTitleSize);
  caption(engine, {.name = "CreditsText", .parent = handler.creditsMenu.get(), .at = {0, 0}, .size = {1100, 70}}, "CreditsLineText");
  buildPurchaseDialogs(m);
  buildGarage(m);
  buildCareer(m);
  buildAds(m);
  buildLobby(m);
  buildBehaviours(m);
}

}  // namespace nm::scenes
