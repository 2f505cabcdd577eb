/*
 * Builds the whole menu scene in code: the showroom with its camera, floor and light, then the
 * canvas with its panels and the small behaviours around them. KB_MainMenuHandler is the centre:
 * each builder stores its panels, labels and buttons in the handler's fields, and most buttons
 * call the handler's operations by name. The showroom goes first, because later builders need its
 * orbit controller, its sharpening effect and the car's spawn location. The garage and lobby
 * builders read handler fields set earlier, so the order of calls in buildMenuScene matters.
 */
#include "scenes/menu_scene.h"

#include <memory>
#include <string>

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
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"
#include "scenes/scene_content.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {
namespace {

// The parts of the showroom that panels need later: the garage button drives orbit, and the
// options sliders drive sharpen. These are plain pointers to components on the scene's objects and
// own nothing.
struct Showroom {
  CameraController* orbit;
  CrispEffect* sharpen;
};

// Sets carSpawnLocation, under which buildGarage later hangs the turntable, so this has to run
// before the garage is built.
Showroom buildShowroom(Engine& engine, KB_MainMenuHandler& handler) {
  GameObject& spot = engine.create(ObjectDef{.name = kCarSpawnLocationName});
  handler.carSpawnLocation = spot;

  // The camera is a child of the pivot, so turning the pivot swings the camera round the car. With
  // the pivot at height 1 and the camera 0.5 up and 6 back, the view starts from (0, 1.5, -6).
  GameObject& pivot = engine.create(ObjectDef{.name = "CameraPivot", .localPosition = {0, 1, 0}});
  auto& orbit = pivot.addComponent<CameraController>();
  orbit._lerpRate = 0.05f;
  orbit.deger = 2;
  orbit.oynat = true;
  GameObject& camera = engine.create(ObjectDef{
      .name = "Main Camera", .tag = "MainCamera", .parent = &pivot, .localPosition = {0, 0.5f, -6}});
  camera.addComponent<Camera>();
  camera.addComponent<AudioListener>();
  auto& sharpen = camera.addComponent<CrispEffect>();

  // The car on show stands on a floor; without one its rigid body falls out of view.
  GameObject& floor = engine.create(ObjectDef{.name = "Showroom Floor", .layer = Layers::kAsphalt, .localPosition = {0, -0.25f, 0}});
  floor.addComponent<BoxCollider>().setSize({40, 0.5f, 40});
  // Mesh bounds take half sizes while the collider takes full ones, so 20 here matches 40 above;
  // keep both in step or the visible floor and the solid one will differ.
  floor.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Showroom Floor", Bounds{{}, {20, 0.25f, 20}}}));
  auto floorLook = std::make_shared<Material>(Shader::find("Standard"), "Showroom Floor");
  floorLook->setColor({0.32f, 0.33f, 0.36f, 1});
  floor.addComponent<MeshRenderer>().setSharedMaterial(std::move(floorLook));

  GameObject& sun = engine.create(ObjectDef{.name = "Showroom Light", .localEulerAngles = {50, -30, 0}});
  // A directional light shines the same everywhere, so only the object's angles matter and no
  // position is given.
  sun.addComponent<Light>().setType(Light::Type::Directional);
  return {&orbit, &sharpen};
}

// The only panel made visible from the start; the others open through EnableMenu with their names.
// The handler's mainMenu field is set at the end, and buildLobby reads it to place the lobby under
// this panel.
void buildMainPanel(Menu& m) {
  GameObject& main = m.makePanel(kMainPanel, true);
  // Play carries two operations: the one that opens the mode panel, and BestScores on the handler,
  // bound after it.
  m.openButton(main, buttons::kPlay, kModeSelectionPanel, {0, -300}).addOperation(m.handler, "BestScores");
  m.openButton(main, buttons::kShowroom, kShowroomPanel, {-300, -300});
  m.openButton(main, buttons::kCareer, kCareerPanel, {300, -300});
  m.openButton(main, buttons::kLuckyWheel, kLuckyWheelPanel, {-600, -300});
  m.openButton(main, buttons::kGetCoins, kGetCoinsPanel, {600, -300});
  m.openButton(main, buttons::kOptions, kOptionsPanel, {800, 450});
  m.openButton(main, buttons::kCredits, kCreditsPanel, {600, 450});
  button(m.engine, {.name = name(buttons::kQuit), .parent = &main, .at = {-800, 450}}, m.handler, "QuitGame");
  m.handler.carPack = button(m.engine, {.name = name(buttons::kCarPack), .parent = &main, .at = {-800, 200}}, m.handler,
                             "ShowPackPlane").gameObject();
  m.handler.adFreeButton = button(m.engine, {.name = name(buttons::kAdFree), .parent = &main, .at = {-800, 100}},
                                  m.handler, "ShowAdFree").gameObject();
  m.handler.mainMenu = main;
}

void buildShowroomPanel(Menu& m, CameraController& orbit) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  GameObject& showroom = m.makePanel(kShowroomPanel, false);
  button(e, {.name = name(buttons::kNextCar), .parent = &showroom, .at = {700, 0}}, h, "PositiveCarIndex");
  button(e, {.name = name(buttons::kPreviousCar), .parent = &showroom, .at = {-700, 0}}, h, "NegativeCarIndex");
  // Buy and select lie at the same position, so only one of them should be active at a time. The
  // handler holds both objects for that reason.
  h.buyCarButton = button(e, {.name = name(buttons::kBuyCar), .parent = &showroom, .at = {300, -400}}, h, "BuyCar").gameObject();
  h.selectCarButton =
      button(e, {.name = name(buttons::kSelectCar), .parent = &showroom, .at = {300, -400}}, h, "SelectCar").gameObject();
  m.openButton(showroom, buttons::kShowroomBack, kMainPanel, {-800, 450});

  // The garage button has a small panel of its own, so the handler can show or hide it through
  // modCarPanel without touching the rest of the showroom panel.
  GameObject& mods = panel(e, {.name = "ModCarPanel", .parent = &showroom, .at = {-300, -400}});
  Button& garage = m.openButton(mods, buttons::kGarage, kGaragePanel, {0, 0});
  // The second operation sends the "garage" argument to the camera controller, so the same press
  // opens the panel and triggers the camera's part.
  garage.addOperation(orbit, "camAnim", std::string("garage"));
  h.modCarPanel = mods;

  h.carLock = image(e, {.name = "CarLock", .parent = &showroom, .at = {0, 100}}).gameObject();
  h.carName = label(e, {.name = "CarNameLabel", .parent = &showroom, .at = {0, 350}}, "");
  h.carPrice = label(e, {.name = "CarPriceLabel", .parent = &showroom, .at = {0, 280}}, "");
  // The two coin images share one place beside the price, so they are alternatives like the buy
  // and select buttons.
  h.carCoinYes = image(e, {.name = "CarCoinYes", .parent = &showroom, .at = {120, 280}}).gameObject();
  h.carCoinNo = image(e, {.name = "CarCoinNo", .parent = &showroom, .at = {120, 280}}).gameObject();
  h.carSelectionMenu = showroom;
}

void buildModeSelectionPanel(Menu& m, const MenuContent& content) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  GameObject& modes = m.makePanel(kModeSelectionPanel, false);
  // The last argument is the mode number passed to SelectMode. These buttons send 0, 1 and 3; time
  // attack sends none and opens its list of distances instead.
  button(e, {.name = name(buttons::kOneWay), .parent = &modes, .at = {-600, 0}}, h, "SelectMode", 0);
  button(e, {.name = name(buttons::kTwoWay), .parent = &modes, .at = {-200, 0}}, h, "SelectMode", 1);
  button(e, {.name = name(buttons::kBomb), .parent = &modes, .at = {600, 0}}, h, "SelectMode", 3);
  m.openButton(modes, buttons::kModeSelectionBack, kMainPanel, {-800, 450});

  GameObject& distances = panel(e, {.name = "TimeAttackDistancePanel", .parent = &modes, .at = {200, -250}, .active = false});
  // The action outlives this function, so it captures a handle by value and checks it on each
  // press. Pressing again hides the distances.
  const Handle<GameObject> chooser(distances);
  button(e, {.name = name(buttons::kTimeAttack), .parent = &modes, .at = {200, 0}}).addAction([chooser] {
    if (GameObject* shown = chooser.get()) shown->setActive(!shown->activeSelf());
  });
  // Three distances land at -300, 0 and 300, centred in their panel; a longer list grows to the
  // right only. Each button passes its own distance to TimeAttackDistance.
  float x = -300;
  for (const int metres : content.timeAttackDistances) {
    button(e, {.name = buttons::timeAttackDistance(metres), .parent = &distances, .at = {x, 0}}, h, "TimeAttackDistance",
           metres);
    x += 300;
  }

  // Each score label stands 150 above its mode's button in the same column, so moving a button
  // means moving its label.
  h.bestScoreOneWay = label(e, {.name = "BestScoreOneWay", .parent = &modes, .at = {-600, 150}}, "");
  h.bestScoreTwoWay = label(e, {.name = "BestScoreTwoWay", .parent = &modes, .at = {-200, 150}}, "");
  h.bestScoreTimeLeft = label(e, {.name = "BestScoreTimeAttack", .parent = &modes, .at = {200, 150}}, "");
  h.bestScoreBomb = label(e, {.name = "BestScoreBomb", .parent = &modes, .at = {600, 150}}, "");
  h.sceneSelectionMenu = modes;
}

// Binds the toggle buttons to an OptionsScreen and the two sliders to an effectControl, both
// placed on the options panel. A null effect is accepted here: the sliders then start at 0.5 and
// 0.2, and the control receives the null pointer.
void buildOptionsPanel(Menu& m, CrispEffect* effect) {
  Engine& e = m.engine;
  GameObject& options = m.emptyPanel(kOptionsPanel, buttons::kOptionsBack);
  auto& screen = options.addComponent<OptionsScreen>();
  button(e, {.name = name(buttons::kNextControllerType), .parent = &options, .at = {0, 300}}, screen, "NextControllerType");
  button(e, {.name = name(buttons::kToggleLensFlare), .parent = &options, .at = {0, 200}}, screen, "ToggleLensFlare");
  button(e, {.name = name(buttons::kToggleBloom), .parent = &options, .at = {0, 100}}, screen, "ToggleBloom");
  button(e, {.name = name(buttons::kToggleHqLights), .parent = &options, .at = {0, 0}}, screen, "ToggleHQLights");

  auto& control = options.addComponent<effectControl>();
  control._effect = effect;
  // The slider starts from the effect's present strength, so the panel opens showing what is on
  // screen. The range runs up to 2 here but only to 1 for the edges.
  Slider& strength = slider(e, {.name = "SharpenStrengthSlider", .parent = &options, .at = {0, -150}}, 0, 2,
                            effect ? effect->_strength : 0.5f);
  // The binding is added after the slider has its starting value, so setting that value does not
  // call the control. The operation is found by its string, which must match the control's own
  // spelling letter for letter.
  strength.onValueChanged().push_back(UiBinding{.target = &control, .operation = "Strenght", .arg = {}, .action = {}});
  Slider& edges = slider(e, {.name = "SharpenEdgesSlider", .parent = &options, .at = {0, -250}}, 0, 1,
                         effect ? effect->_edges : 0.2f);
  edges.onValueChanged().push_back(UiBinding{.target = &control, .operation = "Edges", .arg = {}, .action = {}});
  m.handler.optionsMenu = options;
}

void buildLoadingPanel(Menu& m, const MenuContent& content) {
  Engine& e = m.engine;
  GameObject& loading = m.makePanel(kLoadingPanel, false);
  m.handler.loadingBar = &slider(e, {.name = "LoadingBar", .parent = &loading, .at = {0, -400}}, 0, 1, 0);
  auto& picture = loading.addComponent<NonRepeatingRandomImage>();
  picture.displayImage = &image(e, {.name = "LoadingPicture", .parent = &loading});
  // Makes one sprite per name, with no texture attached, so a picture is identified by its name
  // alone. With an empty list, availableImages stays empty.
  for (const std::string& sprite : content.loadingPictures) {
    picture.availableImages.push_back(std::make_shared<const Sprite>(Sprite{.name = sprite, .texture = nullptr}));
  }
  m.handler.loadingScreen = loading;
}

// Makes the two results of buying a car. They hang under the canvas, not the showroom panel, so
// they do not depend on that panel being active.
void buildOffers(Menu& m) {
  Engine& e = m.engine;
  KB_MainMenuHandler& h = m.handler;
  GameObject& bought = panel(e, {.name = "BuyCarOkPanel", .parent = &m.ui, .active = false});
  label(e, {.name = "BuyCarOkLabel", .parent = &bought}, "购买成功");
  closeButton(e, {.name = name(buttons::kCloseBuyCarOk), .parent = &bought, .at = {0, -100}}, bought);
  h.buyCarOkPanel = bought;

  GameObject& poor = panel(e, {.name = "EnoughMoneyPanel", .parent = &m.ui, .active = false});
  label(e, {.name = "EnoughMoneyLabel", .parent = &poor}, "金币不足");
  closeButton(e, {.name = name(buttons::kCloseNotEnoughMoney), .parent = &poor, .at = {0, -100}}, poor);
  h.enoughMoneyPanel = poor;

}

void buildBehaviours(Menu& m) {
  Engine& e = m.engine;
  // These three get objects of their own with no panel above them, so switching panels does not
  // deactivate them.
  e.createObject("FirstLaunch").addComponent<TQ_IlkAcilis>();
  e.createObject("BackKey").addComponent<QuitOnEscapeOrBack>();
  e.createObject("FrameRate").addComponent<objeSil>().mainmenuSorgu = true;

  // The component sits on the canvas object while its label starts inactive; on the label itself
  // it would be inactive too.
  auto& tips = m.ui.addComponent<ShowText>();
  tips.tipText = &label(e, {.name = "TipText", .parent = &m.ui, .at = {0, -450}, .active = false}, "");

  // The bar hangs under the canvas, so currency and tokens stay in place while the panels change
  // beneath it.
  GameObject& topBar = widget(e, {.name = "TopBar", .parent = &m.ui, .at = {0, 480}});
  m.handler.currency = label(e, {.name = "CurrencyLabel", .parent = &topBar, .at = {300, 0}}, "0");
  m.handler.token = label(e, {.name = "TokenLabel", .parent = &topBar, .at = {500, 0}}, "0");
  // Both icons carry the same component and differ only in its x flag: false for the coin, true
  // for the token.
  image(e, {.name = "CoinIcon", .parent = &topBar, .at = {250, 0}}).gameObject().addComponent<AnimationPause>().x = false;
  image(e, {.name = "TokenIcon", .parent = &topBar, .at = {450, 0}}).gameObject().addComponent<AnimationPause>().x = true;
  image(e, {.name = "ChestIcon", .parent = &topBar, .at = {-500, 0}}).gameObject().addComponent<ChestAnimation>();
}

}  // namespace

void buildMenuScene(Engine& engine) {
  const MenuContent content = loadMenuContent();
  KB_MainMenuHandler& handler = engine.createObject(kMenuHandlerName).addComponent<KB_MainMenuHandler>();
  handler.moneys = content.moneys;
  const Showroom showroom = buildShowroom(engine, handler);

  // This struct holds references and lives only until the function returns. Button actions run
  // later, so they must capture handles, as the builders above do, and never the Menu itself.
  Menu m{engine, handler, canvas(engine, "MenuCanvas")};
  buildMainPanel(m);
  buildShowroomPanel(m, *showroom.orbit);
  buildModeSelectionPanel(m, content);
  buildOptionsPanel(m, showroom.sharpen);
  buildLoadingPanel(m, content);
  // The handler field is set first because the next line reads the panel back from it as the
  // text's parent.
  handler.creditsMenu = m.emptyPanel(kCreditsPanel, buttons::kCreditsBack);
  label(engine, {.name = "CreditsText", .parent = handler.creditsMenu.get()}, "Near Miss");
  buildOffers(m);
  // Needs carSpawnLocation from buildShowroom; buildLobby below likewise needs mainMenu from
  // buildMainPanel.
  buildGarage(m);
  buildCareer(m);
  buildAds(m);
  buildLobby(m);
  buildBehaviours(m);
}

}  // namespace nm::scenes
