#pragma once
// How a simulated player decides: the policy read from content (data/sim/policy.json) and its decisions as
// pure functions of what the player sees in the menu. The simulator carries them out by pressing buttons.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/player.h"
#include "platform/autopilot/autopilot.h"

namespace nm::app::sim {

// A small deterministic generator of the simulator's own draws, apart from the engine's: the same seed gives
// the same player on every host and in every process.
class Draws {
public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double unit();  // in [0, 1)
  bool chance(double probability) { return unit() < probability; }
  int between(int low, int high);  // inclusive
  // An index drawn with the given weights; -1 when they sum to zero.
  int weighted(const std::vector<double>& weights);

private:
  std::uint64_t state_;
};

// Mixes a run's seed with a player's (and a session's) number into an independent seed.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0);

struct Weighted {
  std::string name;
  double weight = 0;
};

struct Policy {
  // Race choice: "one-way", "two-way", "time-attack", "bomb" and "career" (the current mission).
  std::vector<Weighted> modes;
  std::vector<std::pair<int, double>> timeAttackDistances;  // metres, weight
  int runMetresMin = 1500;  // how far a player drives a one-way, two-way or bomb run before giving up
  int runMetresMax = 3000;
  double giveUpSeconds = 600;  // a race still running after this long is quit, and not counted as play
  // The autopilot skill of each player, drawn once per player: "cautious", "average", "expert".
  std::vector<Weighted> skills;
  int careerMissions = 25;
  // Cars: the dearest affordable coin car that beats every owned one, keeping this many coins back.
  bool buyCars = true;
  int carReserve = 0;
  // The rewarded purchases, each taken with this chance per menu visit while it is on offer: the next
  // paid car in showroom order, the car pack, the ad-free unlock.
  double carOfferChance = 0;
  double carPackChance = 0;
  double adFreeChance = 0;
  // Upgrades of the raced car, cheapest level first in this order, once the balance reaches the threshold.
  std::vector<std::string> upgrades;
  int upgradeMaxLevel = 5;
  int upgradeWhenCoins = 0;  // 0: never
  // Paint: with this chance per menu visit, one colour of the list, once the balance reaches the threshold.
  std::vector<std::string> paints;
  double paintChance = 0;
  int paintWhenCoins = 0;
  // Lucky wheel: spin every token held; buy tokens while the balance stays at or above the threshold.
  bool spinTokens = true;
  int tokenPrice = 2500;
  int buyTokensWhenCoins = 0;  // 0: never
  int maxTokensBought = 1;     // per menu visit
  // Rewarded videos: chances per menu visit (coins, token) and per results screen (double).
  double coinVideoChance = 0;
  double tokenVideoChance = 0;
  double doubleChance = 0;
  double videoSeconds = 30;  // play time each rewarded video takes
};

// Throws std::runtime_error with the file and member at fault.
Policy loadPolicy(const std::filesystem::path& file);
Policy parsePolicy(const std::string& text, const std::string& source);

// What the player sees in the menu when deciding.
struct CarOffer {
  int price = 0;
  bool coinBought = true;  // false: bought through the rewarded placement, never by the policy
  bool owned = false;
};

struct PlayerState {
  int coins = 0;
  int tokens = 0;
  std::vector<CarOffer> cars{};
  std::vector<std::pair<std::string, int>> upgradeLevels{};  // of the raced car: name, level
  int careerLevel = 0;
  bool adFree = false;   // the ad-free unlock is owned
  bool carPack = false;  // the car pack is owned
};

std::optional<AutopilotSkill> skillFromName(std::string_view name);
AutopilotSkill drawSkill(const Policy& policy, Draws& draws);

// The car to buy now, if any.
std::optional<int> carToBuy(const Policy& policy, const PlayerState& state);
// The upgrade to buy now, if any.
std::optional<std::string> upgradeToBuy(const Policy& policy, const PlayerState& state);
// Tokens to buy now: never more than the balance pays for.
int tokensToBuy(const Policy& policy, const PlayerState& state);
// Spins to make now: every token held, with tokens bought first.
int spinsToMake(const Policy& policy, const PlayerState& state, int tokensBought);

struct OfferChoice {
  std::optional<int> car;  // the paid car to take
  bool carPack = false;
  bool adFree = false;
};
// The rewarded purchases to take now; three draws whatever is on offer, so that one player's draws stay
// in step across runs that differ in content.
OfferChoice chooseOffers(const Policy& policy, const PlayerState& state, Draws& draws);

// Every upgrade of the policy at its top level.
bool fullyUpgraded(const Policy& policy, const PlayerState& state);
// Fully upgraded, and no coin car left that the policy would buy with coins enough.
bool nothingLeftToBuy(const Policy& policy, const PlayerState& state);

struct RaceChoice {
  bool career = false;  // the current mission; the mode is then the mission's
  RaceRun run;
};
RaceChoice chooseRace(const Policy& policy, const PlayerState& state, AutopilotSkill skill, Draws& draws);

}  // namespace nm::app::sim
