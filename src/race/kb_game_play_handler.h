#pragma once
// The race controller: one per race scene. It reads the race set-up from the stored settings when it
// wakes, places the finish line, plays the race music, spawns the selected car and releases it after a
// 4-second countdown; it fades the audio in, moves the escape finish line, hands the final money to the
// results panel and toggles pause; at the race end it runs the game-over sequence (placement ad, paused
// event, result caption, played count); the player car advances the career with the payout of a won mission.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "race/kb_player_handler.h"

namespace nm {

class AudioSource;
class Canvas;
class KB_TrafficPooling;
class Text;

class KB_GamePlayHandler : public Component {
public:
  enum class Mode { OneWay, TwoWay, TimeAttack, Bomb };
  enum class DayOrNight { Day, Night, Rainy, Snowy };

  static constexpr std::string_view kMenuSceneName = "MainMenu";
  static constexpr std::string_view kSoundtrackName = "GamePlay Soundtrack";
  static constexpr float kCountdownSeconds = 4.0f;
  static constexpr float kFinishHeight = 5.5f;

  // The loaded race scene's controller, searched for on first use after the cached one went; always
  // null while the loaded scene is the menu.
  static KB_GamePlayHandler* Instance();
  // The race's paused and resumed events (the pause panel answers them).
  static Event<>& OnPaused();
  static Event<>& OnResumed();

  DayOrNight dayOrNight = DayOrNight::Day;  // scene data
  // Set from the stored mode index when waking; an unknown index keeps the scene's value.
  Mode mode = Mode::OneWay;
  // Scene data: the HUD canvas (its root carries the race HUD) and the results canvas.
  Handle<Canvas> gameplayCanvas;
  Handle<Canvas> gameoverCanvas;
  Handle<Text> gameovertext;
  Handle<GameObject> spawnLocation;
  // Empty until SpawnCar has run.
  Handle<GameObject> player;
  int selectedCarIndex = 0;
  int selectedModeIndex = 0;
  float minimumSpeed = 20;
  bool gameStarted = false;
  bool paused = false;
  int totalPlayedCount = 0;
  // Empty when the game settings list no race music.
  Handle<AudioSource> gameplaySoundtrack;
  // Scene data: the finish-line trigger, named "Finish".
  Handle<GameObject> Finish;
  // Read when waking: false when the stored road flag says two-way.
  bool isOneWay = true;
  Handle<KB_TrafficPooling> trafficPooling;  // scene data

  // Copies the selected catalogue car to the spawn location, rolling forward.
  void SpawnCar();
  // The countdown, on scaled time.
  Routine WaitForGameStart();
  // The game-over sequence; the wait is on real time.
  Routine OnGameOver(float delayTime);
  void MainMenu();
  void RestartGame();
  void Paused();

  // Subscribed to the player car's events while enabled. Only the first died event runs the game-over
  // sequence.
  void KB_PlayerHandler_OnPlayerSpawned(KB_PlayerHandler* player);
  void KB_PlayerHandler_OnNearMiss(KB_PlayerHandler* player, int score, Side side);
  void KB_PlayerHandler_OnPlayerDied(KB_PlayerHandler* player);

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDisable() override;
  // "SpawnCar", "MainMenu", "RestartGame", "Paused".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

  // The results caption of a won mission, in the chosen language.
  static std::string wonCaption();

private:
  void placeFinishLine();
  void playRaceMusic();
  void moveEscapeFinishLine();
  void handOverMoney();
  void writeResultCaption();
  KB_PlayerHandler* playerHandler() const;

  // Set by the first died event of the race.
  bool gameOverStarted_ = false;
};

}  // namespace nm
