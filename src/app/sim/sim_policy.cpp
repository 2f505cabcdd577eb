/*
 * Turns a JSON policy into a checked Policy and answers, from it and a PlayerState, what a
 * simulated player buys, spins, accepts and races next. Parsing stops with a std::runtime_error at
 * the first bad member, so the decision functions rely on ordered ranges and non-negative weights
 * without checking them again. The decisions change neither the policy nor the state they are
 * given. Those that involve chance take a Draws, which advances with each number taken, so adding,
 * dropping or moving a draw shifts the numbers behind later choices.
 */
#include "sim_policy.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/bounded_file.h"

namespace nm::app::sim {

// The state steps by an odd constant and wraps modulo 2^64, which is well defined for unsigned
// integers, so it runs through all 2^64 values before repeating. The shifts and multiplications
// scramble the output only; they never feed back into the state.
std::uint64_t Draws::next() {
  // splitmix64: tiny, fast, and the same on every host.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The largest
// result is 1 - 2^-53, so chance(0) never succeeds and chance(1) always does.
double Draws::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Draws::between(int low, int high) {
  // An empty or one-value range returns without taking a draw, so the generator does not advance
  // here as it does for a wider range.
  if (high <= low) return low;
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<int>(next() % span);
}

// Walks the weights, subtracting each from a point drawn in [0, total). With {1, 0, 3} and unit()
// at 0.5 the point is 2: it is not below 1, becomes 1, skips the zero, is below 3 and gives index
// 2. When no weight is positive, -1 comes back before a draw is taken.
int Draws::weighted(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += std::max(0.0, w);
  if (total <= 0) return -1;
  double pick = unit() * total;
  int last = -1;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    last = static_cast<int>(i);
    if (pick < weights[i]) return last;
    pick -= weights[i];
  }
  // Reached only when rounding in the subtractions leaves the point just past the end; the last
  // index with a positive weight is then the right answer, never one with weight zero.
  return last;
}

// Multiplying a and b by different odd constants keeps swapped numbers, such as (1, 2) and (2, 1),
// from cancelling to the same start. The first output is thrown away and the second is the seed.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
  Draws draws(seed ^ (a * 0xD1B54A32D192ED03ull) ^ (b * 0x8CB92BA72F3D8DD7ull));
  draws.next();
  return draws.next();
}

namespace {

using Json = nlohmann::json;

// The keys accepted under "modes". chooseRace handles "career" itself and hands the others to
// raceModeFromName, so a name added here must be known there or it is raced as one-way.
const char* const kModes[] = {"one-way", "two-way", "time-attack", "bomb", "career"};

[[noreturn]] void bad(const std::string& source, const std::string& member, const std::string& why) {
  throw std::runtime_error(source + ": " + member + " " + why);
}

// The prefix in where carries its own trailing dot, so "cars." and "buy" are reported as
// "cars.buy". The returned reference points into object, which must outlive it.
const Json& member(const Json& object, const char* name, const std::string& source, const std::string& where) {
  if (!object.is_object() || !object.contains(name)) bad(source, where + name, "is missing");
  return object.at(name);
}

double number(const Json& object, const char* name, const std::string& source, const std::string& where,
              double low, double high) {
  const Json& value = member(object, name, source, where);
  if (!value.is_number()) bad(source, where + name, "must be a number");
  const double n = value.get<double>();
  if (n < low || n > high) {
    std::ostringstream range;
    range << "must lie between " << low << " and " << high;
    bad(source, where + name, range.str());
  }
  return n;
}

// A value written as 5.0 is refused like 5.5, because the JSON type is tested and not the value.
// number() checks the range before the cast, so bounds that fit an int keep the cast from
// overflowing.
int integer(const Json& object, const char* name, const std::string& source, const std::string& where, int low,
            int high) {
  const Json& value = member(object, name, source, where);
  if (!value.is_number_integer()) bad(source, where + name, "must be a whole number");
  return static_cast<int>(number(object, name, source, where, low, high));
}

// Single weights may be zero, which switches a choice off, but the table needs a positive sum so
// that a draw from it can succeed. Names outside allowed are errors, so a misspelt key is not
// silently ignored.
std::vector<Weighted> weights(const Json& object, const char* name, const std::string& source,
                              const std::vector<std::string>& allowed) {
  const Json& table = member(object, name, source, "");
  if (!table.is_object() || table.empty()) bad(source, name, "must be an object of weights");
  std::vector<Weighted> out;
  double total = 0;
  for (const auto& [key, value] : table.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) bad(source, std::string(name) + "." + key, "is not known");
    const double w = number(table, key.c_str(), source, std::string(name) + ".", 0, 1e9);
    total += w;
    out.push_back({key, w});
  }
  if (total <= 0) bad(source, name, "must have a weight above zero");
  // JSON objects carry no order; keep the draws independent of how the file lists them.
  std::sort(out.begin(), out.end(), [](const Weighted& a, const Weighted& b) { return a.name < b.name; });
  return out;
}

std::vector<std::string> names(const Json& object, const char* name, const std::string& source) {
  const Json& list = member(object, name, source, "");
  if (!list.is_array()) bad(source, name, "must be a list of names");
  std::vector<std::string> out;
  for (const Json& item : list) {
    if (!item.is_string() || item.get<std::string>().empty()) bad(source, name, "must hold names");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

Policy parsePolicy(const std::string& text, const std::string& source) {
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // reports under the source's name.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw std::runtime_error(source + ": not a JSON object");
  Policy p;
  p.modes = weights(root, "modes", source, {std::begin(kModes), std::end(kModes)});
  const Json& distances = member(root, "timeAttackDistances", source, "");
  if (!distances.is_object() || distances.empty()) bad(source, "timeAttackDistances", "must be an object of weights");
  for (const auto& [metres, w] : distances.items()) {
    int m = 0;
    try {
      m = std::stoi(metres);
    } catch (const std::exception&) {
      bad(source, "timeAttackDistances." + metres, "must be a distance in metres");
    }
    p.timeAttackDistances.emplace_back(m, number(distances, metres.c_str(), source, "timeAttackDistances.", 0, 1e9));
  }
  // Sorted by distance for the same reason as the named weights. Unlike those, these may all be
  // zero; chooseRace has a fallback for that.
  std::sort(p.timeAttackDistances.begin(), p.timeAttackDistances.end());

  const Json& run = member(root, "runMetres", source, "");
  p.runMetresMin = integer(run, "min", source, "runMetres.", 100, 1000000);
  // The minimum just read is the lower bound here, so chooseRace always passes an ordered range to
  // between(). Equal values give a fixed distance.
  p.runMetresMax = integer(run, "max", source, "runMetres.", p.runMetresMin, 1000000);
  p.giveUpSeconds = 60 * number(root, "giveUpRaceAfterMinutes", source, "", 1, 1000);
  p.skills = weights(root, "skills", source, {"cautious", "average", "expert"});
  p.careerMissions = integer(root, "careerMissions", source, "", 0, 1000);

  const Json& cars = member(root, "cars", source, "");
  const Json& buy = member(cars, "buy", source, "cars.");
  if (!buy.is_boolean()) bad(source, "cars.buy", "must be true or false");
  p.buyCars = buy.get<bool>();
  p.carReserve = integer(cars, "reserve", source, "cars.", 0, std::numeric_limits<int>::max());

  const Json& offers = member(root, "offers", source, "");
  p.carOfferChance = number(offers, "carChance", source, "offers.", 0, 1);
  p.carPackChance = number(offers, "carPackChance", source, "offers.", 0, 1);
  p.adFreeChance = number(offers, "adFreeChance", source, "offers.", 0, 1);

  const Json& upgrades = member(root, "upgrades", source, "");
  p.upgrades = names(upgrades, "order", source);
  p.upgradeMaxLevel = integer(upgrades, "maxLevel", source, "upgrades.", 0, 100);
  p.upgradeWhenCoins = integer(upgrades, "whenCoinsAtLeast", source, "upgrades.", 0, std::numeric_limits<int>::max());

  const Json& paint = member(root, "paint", source, "");
  p.paints = names(paint, "colours", source);
  p.paintChance = number(paint, "chance", source, "paint.", 0, 1);
  p.paintWhenCoins = integer(paint, "whenCoinsAtLeast", source, "paint.", 0, std::numeric_limits<int>::max());

  const Json& wheel = member(root, "wheel", source, "");
  const Json& spin = member(wheel, "spinTokens", source, "wheel.");
  if (!spin.is_boolean()) bad(source, "wheel.spinTokens", "must be true or false");
  p.spinTokens = spin.get<bool>();
  p.tokenPrice = integer(wheel, "tokenPrice", source, "wheel.", 1, std::numeric_limits<int>::max());
  p.buyTokensWhenCoins = integer(wheel, "buyTokensWhenCoinsAtLeast", source, "wheel.", 0, std::numeric_limits<int>::max());
  p.maxTokensBought = integer(wheel, "maxTokensPerVisit", source, "wheel.", 0, 1000);

  const Json& videos = member(root, "videos", source, "");
  p.coinVideoChance = number(videos, "coinChance", source, "videos.", 0, 1);
  p.tokenVideoChance = number(videos, "tokenChance", source, "videos.", 0, 1);
  p.doubleChance = number(videos, "doubleChance", source, "videos.", 0, 1);
  // The one optional member: when absent, the default in Policy stands.
  if (videos.contains("secondsPerVideo")) p.videoSeconds = number(videos, "secondsPerVideo", source, "videos.", 0, 3600);
  return p;
}

Policy loadPolicy(const std::filesystem::path& file) {
  const BoundedRead read = readBoundedFile(file);
  if (!read.text) throw std::runtime_error(read.error);
  return parsePolicy(*read.text, file.string());
}

std::optional<AutopilotSkill> skillFromName(std::string_view name) {
  if (name == "cautious") return AutopilotSkill::Cautious;
  if (name == "average") return AutopilotSkill::Average;
  if (name == "expert") return AutopilotSkill::Expert;
  return std::nullopt;
}

AutopilotSkill drawSkill(const Policy& policy, Draws& draws) {
  std::vector<double> w;
  for (const Weighted& s : policy.skills) w.push_back(s.weight);
  const int pick = draws.weighted(w);
  if (pick < 0) return AutopilotSkill::Average;
  return skillFromName(policy.skills[static_cast<std::size_t>(pick)].name).value_or(AutopilotSkill::Average);
}

// Owned paid cars do not raise the bar, only coin cars do. Owning one at 5000 with 10000 coins and
// a reserve of 1000, the player skips an offer at 3000, takes one at 8000 and cannot take one at
// 12000. Among equal prices the first in the list wins.
std::optional<int> carToBuy(const Policy& policy, const PlayerState& state) {
  if (!policy.buyCars) return std::nullopt;
  int bestOwned = -1;
  for (const CarOffer& car : state.cars) {
    if (car.owned && car.coinBought) bestOwned = std::max(bestOwned, car.price);
  }
  std::optional<int> best;
  for (std::size_t i = 0; i < state.cars.size(); ++i) {
    const CarOffer& car = state.cars[i];
    if (car.owned || !car.coinBought || car.price <= bestOwned) continue;
    // Widened because price plus reserve can exceed an int.
    if (static_cast<long long>(car.price) + policy.carReserve > state.coins) continue;
    if (!best || car.price > state.cars[static_cast<std::size_t>(*best)].price) best = static_cast<int>(i);
  }
  return best;
}

std::optional<std::string> upgradeToBuy(const Policy& policy, const PlayerState& state) {
  if (policy.upgradeWhenCoins <= 0 || state.coins < policy.upgradeWhenCoins) return std::nullopt;
  std::optional<std::string> pick;
  // Starting at the top level means an upgrade already there is never picked, and none is returned
  // when all are. The strict comparison below gives ties to the earlier name: levels 2, 1, 1 pick
  // the second. A name missing from the state counts as level 0.
  int pickLevel = policy.upgradeMaxLevel;
  for (const std::string& name : policy.upgrades) {
    int level = 0;
    for (const auto& [known, value] : state.upgradeLevels) {
      if (known == name) level = value;
    }
    if (level < pickLevel) {
      pick = name;
      pickLevel = level;
    }
  }
  return pick;
}

// The threshold is tested before each purchase, so the last one may take the balance below it.
// With 9000 coins, a threshold of 5000, a price of 2500 and a limit of 3, the balance goes 6500,
// 4000 and stops at two tokens.
int tokensToBuy(const Policy& policy, const PlayerState& state) {
  if (policy.buyTokensWhenCoins <= 0 || !policy.spinTokens) return 0;
  int bought = 0;
  long long coins = state.coins;
  while (bought < policy.maxTokensBought && coins >= policy.buyTokensWhenCoins && coins >= policy.tokenPrice) {
    coins -= policy.tokenPrice;
    ++bought;
  }
  return bought;
}

// Expects the state from before the purchase; one read afterwards would count the bought tokens
// twice.
int spinsToMake(const Policy& policy, const PlayerState& state, int tokensBought) {
  if (!policy.spinTokens) return 0;
  return std::max(0, state.tokens + tokensBought);
}

OfferChoice chooseOffers(const Policy& policy, const PlayerState& state, Draws& draws) {
  const bool car = draws.chance(policy.carOfferChance);
  const bool pack = draws.chance(policy.carPackChance);
  const bool adFree = draws.chance(policy.adFreeChance);
  OfferChoice choice;
  choice.carPack = pack && !state.carPack;
  choice.adFree = adFree && !state.adFree;
  // Taking the pack rules out a single car in the same visit. Otherwise the first unowned paid car
  // in list order is chosen; the ad-free unlock is independent of both.
  for (std::size_t i = 0; car && !choice.carPack && i < state.cars.size(); ++i) {
    if (!state.cars[i].coinBought && !state.cars[i].owned) {
      choice.car = static_cast<int>(i);
      break;
    }
  }
  return choice;
}

// True for an empty upgrade list. A name missing from the state counts as not at the top, even
// when the top level is 0.
bool fullyUpgraded(const Policy& policy, const PlayerState& state) {
  for (const std::string& name : policy.upgrades) {
    bool top = false;
    for (const auto& [known, level] : state.upgradeLevels) top = top || (known == name && level >= policy.upgradeMaxLevel);
    if (!top) return false;
  }
  return true;
}

// Asks carToBuy again with a very large balance on a copy of the state, so lack of coins does not
// pass for having nothing to want. With car buying switched off, only the upgrades decide.
bool nothingLeftToBuy(const Policy& policy, const PlayerState& state) {
  PlayerState rich = state;
  rich.coins = std::numeric_limits<int>::max() - policy.carReserve;
  return fullyUpgraded(policy, state) && !carToBuy(policy, rich);
}

RaceChoice chooseRace(const Policy& policy, const PlayerState& state, AutopilotSkill skill, Draws& draws) {
  std::vector<double> w;
  for (const Weighted& m : policy.modes) {
    const bool careerDone = m.name == "career" && state.careerLevel >= policy.careerMissions;
    // A finished career gets weight 0 instead of being left out, which keeps the drawn index valid
    // for policy.modes.
    w.push_back(careerDone ? 0 : m.weight);
  }
  const int pick = draws.weighted(w);
  // No pick is possible when career was the only mode with weight and is finished; the player then
  // drives one-way.
  const std::string mode = pick < 0 ? "one-way" : policy.modes[static_cast<std::size_t>(pick)].name;
  RaceChoice choice;
  choice.run.skill = skill;
  choice.run.maxSeconds = policy.giveUpSeconds;
  // Drawn before the mode is looked at, so a career or time-attack race consumes it too. Time
  // attack then replaces the distance with one from its own table.
  choice.run.distance = draws.between(policy.runMetresMin, policy.runMetresMax);
  if (mode == "career") {
    choice.career = true;
    return choice;
  }
  choice.run.mode = raceModeFromName(mode).value_or(RaceMode::OneWay);
  if (choice.run.mode == RaceMode::TimeAttack) {
    std::vector<double> dw;
    for (const auto& [metres, weight] : policy.timeAttackDistances) dw.push_back(weight);
    const int d = draws.weighted(dw);
    choice.run.distance = d < 0 ? 1000 : policy.timeAttackDistances[static_cast<std::size_t>(d)].first;
  }
  return choice;
}

}  // namespace nm::app::sim
