/*
 * Connects the race's ad support to the results screen: finds the results content through the
 * controller, creates the support object, adds the double button and its confirmation dialog, then
 * hangs the interstitial hook under the content. The content is looked up first, so a failed
 * lookup logs an error and leaves the race with none of these objects.
 */
#include "scenes/race_ads.h"

#include <string>

#include "ads/tq_reklam_destek_game.h"
#include "ads/tq_reklam_interstitial_ac.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "race/kb_game_over_panel.h"
#include "race/kb_game_play_handler.h"
#include "scenes/button_names.h"
#include "scenes/scene_kit.h"

namespace nm::scenes {

void buildRaceAds(Engine& engine, KB_GamePlayHandler& controller) {
  Canvas* results = controller.gameoverCanvas.get();
  const auto* panel = results ? results->gameObject().getComponentInChildren<KB_GameOverPanel>(true) : nullptr;
  GameObject* content = panel ? panel->content.get() : nullptr;
  if (!content) {
    logError("scenes: the race has no results content for its ads");
    return;
  }
  GameObject& supportObject = engine.createObject("RaceAds");
  auto& support = supportObject.addComponent<TQ_ReklamDestekGame>();
  support.player = controller.gameObject();

  Button& x2 = button(engine, {.name = std::string(buttons::kDouble), .parent = content, .at = {700, -380}, .pin = Pin::Right,
                               .size = {300, 96}, .caption = "DoubleText", .icon = "video"},
                      support, "x2Rewarded");
  support.x2bttn = x2.gameObject();

  GameObject& card = dialog(engine, {.name = "DoubleOkPanel", .parent = &results->gameObject(), .active = false, .size = {760, 360}});
  // dialog returns the inner card; its parent is the whole dialog, and that is what the close
  // button and OkPanel get, so the dialog opens and closes as one.
  GameObject& ok = card.transform().parent()->gameObject();
  caption(engine, {.name = "DoubleOkLabel", .parent = &card, .at = {0, 60}, .size = {700, 90}}, "DoubledText", kTitleSize);
  closeButton(engine, {.name = std::string(buttons::kCloseDoubleOk), .parent = &card, .at = {0, -100}, .caption = "OkText"}, ok);
  support.OkPanel = ok;

  // Under the results content, so it is enabled when the results are shown.
  engine.createObject("InterstitialHook", content).addComponent<TQ_ReklamInterstitialAc>().reklamDestek = supportObject;
}

}  // namespace nm::scenes
