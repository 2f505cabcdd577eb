/*
 * Turns player records and run settings into JSON and back, and joins the partial results of one
 * run into a whole. writePartial goes through the toJson functions and writeFile; readPartial
 * comes back through readFile, configFromJson and playerFromJson. The two converters of a pair
 * must use the same keys, and the same order inside unkeyed arrays. mergePartials checks that its
 * inputs belong together and returns one list sorted by player index, while ledgerError and
 * sessionAt answer questions about a single record.
 */
#include "sim_result.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// Null means that it never happened, which keeps it apart from 0, a real time. Entries hold their
// places, so an index still points at the same item: {12.5, none} becomes [12.5, null].
Json times(const std::vector<std::optional<double>>& values) {
  Json out = Json::array();
  for (const auto& v : values) out.push_back(v ? Json(*v) : Json(nullptr));
  return out;
}

std::vector<std::optional<double>> timesFrom(const Json& json) {
  std::vector<std::optional<double>> out;
  for (const Json& v : json) out.push_back(v.is_null() ? std::nullopt : std::optional<double>(v.get<double>()));
  return out;
}

Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
std::optional<double> optionalFrom(const Json& v) { return v.is_null() ? std::nullopt : std::optional<double>(v.get<double>()); }

template <class Map>
std::int64_t total(const Map& amounts) {
  std::int64_t sum = 0;
  for (const auto& [cause, amount] : amounts) sum += amount;
  return sum;
}

}  // namespace

Json toJson(const PlayerResult& p) {
  Json samples = Json::array();
  // Samples and missions are arrays without keys, which playerFromJson reads by position: a field
  // added or moved here must be added or moved there too.
  for (const Sample& s : p.samples) samples.push_back({s.seconds, s.earned, s.balance, s.level, s.career});
  Json missions = Json::array();
  for (const MissionRecord& m : p.missions) missions.push_back({m.attempts, m.wins, orNull(m.won)});
  // nlohmann turns a braced list of pairs that each start with a string into an object, while the
  // lists above, which start with numbers, become arrays.
  return {{"index", p.index},
          {"skill", p.skill},
          {"playSeconds", p.playSeconds},
          {"sessionStarts", p.sessionStarts},
          {"races", p.races},
          {"failedRaces", p.failedRaces},
          {"sideSteps", p.sideSteps},
          {"failures", p.failures},
          {"racesByKind", p.racesByKind},
          {"startBalance", p.startBalance},
          {"finalBalance", p.finalBalance},
          {"income", p.income},
          {"spending", p.spending},
          {"carAffordable", times(p.carAffordable)},
          {"carBought", times(p.carBought)},
          {"missions", missions},
          {"adsBySession", p.adsBySession},
          {"activitySeconds", p.activitySeconds},
          {"fullyUpgraded", orNull(p.fullyUpgraded)},
          {"nothingToBuySeconds", p.nothingToBuySeconds},
          {"samples", samples},
          {"unavailable", p.unavailable},
          {"cpuSeconds", p.cpuSeconds}};
}

// at() throws on a missing key and get() on a value that does not convert, so a record with a gap
// is rejected instead of being filled with defaults. readPartial turns these exceptions into an
// error that names the file.
PlayerResult playerFromJson(const Json& j) {
  PlayerResult p;
  p.index = j.at("index").get<int>();
  p.skill = j.at("skill").get<std::string>();
  p.playSeconds = j.at("playSeconds").get<double>();
  p.sessionStarts = j.at("sessionStarts").get<std::vector<double>>();
  p.races = j.at("races").get<int>();
  p.failedRaces = j.at("failedRaces").get<int>();
  p.sideSteps = j.at("sideSteps").get<int>();
  p.failures = j.at("failures").get<std::map<std::string, int>>();
  p.racesByKind = j.at("racesByKind").get<std::map<std::string, int>>();
  p.startBalance = j.at("startBalance").get<std::int64_t>();
  p.finalBalance = j.at("finalBalance").get<std::int64_t>();
  p.income = j.at("income").get<std::map<std::string, std::int64_t>>();
  p.spending = j.at("spending").get<std::map<std::string, std::int64_t>>();
  p.carAffordable = timesFrom(j.at("carAffordable"));
  p.carBought = timesFrom(j.at("carBought"));
  for (const Json& m : j.at("missions")) {
    p.missions.push_back({m.at(0).get<int>(), m.at(1).get<int>(), optionalFrom(m.at(2))});
  }
  p.adsBySession = j.at("adsBySession").get<std::vector<std::map<std::string, int>>>();
  p.activitySeconds = j.at("activitySeconds").get<std::map<std::string, double>>();
  p.fullyUpgraded = optionalFrom(j.at("fullyUpgraded"));
  p.nothingToBuySeconds = j.at("nothingToBuySeconds").get<double>();
  for (const Json& s : j.at("samples")) {
    p.samples.push_back({s.at(0).get<double>(), s.at(1).get<std::int64_t>(), s.at(2).get<int>(), s.at(3).get<int>(),
                         s.at(4).get<int>()});
  }
  p.unavailable = j.at("unavailable").get<std::map<std::string, int>>();
  p.cpuSeconds = j.at("cpuSeconds").get<double>();
  return p;
}

// Compares exactly, which whole numbers allow. With start 100, income 50 and spending 30 the final
// balance must be 120; at 125 the returned text lists all four figures. An empty map counts as 0.
std::optional<std::string> ledgerError(const PlayerResult& p) {
  const std::int64_t income = total(p.income), spending = total(p.spending);
  if (p.startBalance + income - spending == p.finalBalance) return std::nullopt;
  return "player " + std::to_string(p.index) + ": the ledger does not balance: start " + std::to_string(p.startBalance) +
         " + income " + std::to_string(income) + " - spending " + std::to_string(spending) + " is not the final balance " +
         std::to_string(p.finalBalance);
}

// Needs sessionStarts in ascending order, as upper_bound searches by halves. It counts the starts
// at or before the moment: with starts 0, 600 and 1200, second 600 gives 2, since a session owns
// its first instant. A time before the first start, or a player without sessions, gives 1.
int sessionAt(const PlayerResult& p, double seconds) {
  const auto after = std::upper_bound(p.sessionStarts.begin(), p.sessionStarts.end(), seconds);
  return std::max(1, static_cast<int>(after - p.sessionStarts.begin()));
}

// mergePartials compares runs through this JSON, so a setting left out here would also escape its
// check that the parts belong together.
Json toJson(const RunConfig& c) {
  return {{"players", c.players},     {"sessions", c.sessions},       {"sessionMinutes", c.sessionMinutes},
          {"seed", c.seed},           {"contentHash", c.contentHash}, {"build", c.build},
          {"policy", c.policy},       {"carNames", c.carNames},       {"carPrices", c.carPrices},
          {"coinCars", c.coinCars},   {"missionTypes", c.missionTypes}};
}

RunConfig configFromJson(const Json& j) {
  RunConfig c;
  c.players = j.at("players").get<int>();
  c.sessions = j.at("sessions").get<int>();
  c.sessionMinutes = j.at("sessionMinutes").get<double>();
  c.seed = j.at("seed").get<std::uint64_t>();
  c.contentHash = j.at("contentHash").get<std::string>();
  c.build = j.at("build").get<std::string>();
  c.policy = j.at("policy");
  c.carNames = j.at("carNames").get<std::vector<std::string>>();
  c.carPrices = j.at("carPrices").get<std::vector<int>>();
  c.coinCars = j.at("coinCars").get<std::vector<bool>>();
  c.missionTypes = j.at("missionTypes").get<std::vector<std::string>>();
  return c;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  // Written beside and renamed, so that a reader never sees half a file.
  const std::filesystem::path partial = file.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a late write error, such as a full disk, before the rename, and the end
    // of the block closes the stream. After a failure the old file is untouched, though the .part
    // file may remain.
    if (!out.flush()) throw std::runtime_error(partial.string() + ": cannot be written");
  }
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error) throw std::runtime_error(file.string() + ": cannot be written (" + error.message() + ")");
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writePartial(const PartialResult& partial, const std::filesystem::path& file) {
  Json players = Json::array();
  for (const PlayerResult& p : partial.players) players.push_back(toJson(p));
  writeFile(file, Json{{"config", toJson(partial.config)}, {"players", players}}.dump() + "\n");
}

PartialResult readPartial(const std::filesystem::path& file) {
  // With exceptions off, a syntax error gives a discarded value instead of a throw. That keeps
  // text that is not JSON apart from JSON of the wrong shape, which the catch below reports.
  const Json json = Json::parse(readFile(file), nullptr, false);
  if (json.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
  try {
    PartialResult partial;
    partial.config = configFromJson(json.at("config"));
    for (const Json& p : json.at("players")) partial.players.push_back(playerFromJson(p));
    return partial;
  } catch (const Json::exception& e) {
    throw std::runtime_error(file.string() + ": not a partial result of nearmiss sim (" + e.what() + ")");
  }
}

// Takes the parts by value so that the players can be moved out of them. The order of the parts
// does not matter, since the first config is only the yardstick for the others.
PartialResult mergePartials(std::vector<PartialResult> parts) {
  if (parts.empty()) throw std::runtime_error("nothing to merge");
  PartialResult merged;
  merged.config = parts.front().config;
  const Json expected = toJson(merged.config);
  for (PartialResult& part : parts) {
    const RunConfig& c = part.config;
    // Both fields are also in the JSON compared below; testing them first gives a message that
    // shows the differing values.
    if (c.contentHash != merged.config.contentHash || c.build != merged.config.build) {
      throw std::runtime_error("the partial results come from different games: content " + merged.config.contentHash +
                               " build " + merged.config.build + " against content " + c.contentHash + " build " + c.build);
    }
    if (toJson(part.config) != expected) {
      throw std::runtime_error("the partial results come from runs with different players, sessions, seed, policy or cars");
    }
    for (PlayerResult& p : part.players) merged.players.push_back(std::move(p));
  }
  // Sorting puts repeated indices side by side, so a look at the previous neighbour finds them.
  // With repeats ruled out, the count below shows whether players are missing: in a run of 3,
  // shards with 0, 2 and 1 pass, while 0 and 2 alone are reported as 2 of 3.
  std::sort(merged.players.begin(), merged.players.end(),
            [](const PlayerResult& a, const PlayerResult& b) { return a.index < b.index; });
  for (std::size_t i = 0; i < merged.players.size(); ++i) {
    const int index = merged.players[i].index;
    if (i > 0 && merged.players[i - 1].index == index) {
      throw std::runtime_error("player " + std::to_string(index) + " appears in more than one partial result");
    }
  }
  if (static_cast<int>(merged.players.size()) != merged.config.players) {
    throw std::runtime_error("the partial results hold " + std::to_string(merged.players.size()) + " of the run's " +
                             std::to_string(merged.config.players) + " players; a shard is missing");
  }
  return merged;
}

}  // namespace nm::app::sim
