// report.md: the report's figures as tables a designer reads.

#include <cstdio>
#include <sstream>

#include "sim_report.h"
#include "sim_result.h"

namespace nm::app::sim {

namespace {

using Json = nlohmann::json;

// A null prints as a dash, so a figure that no player reached still fills its column. Whole
// numbers get a decimal too (3 gives "3.0"), and a value that is neither null nor a number is
// dumped as JSON, which would put a string in quotes.
std::string cell(const Json& v) {
  if (v.is_null()) return "—";
  if (v.is_number()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v.get<double>());
    return text;
  }
  return v.dump();
}

// Takes a share of 0 to 1 and scales it here, so 0.256 gives "26 %". Figures that are already
// percentages must go through cell() instead.
std::string percent(const Json& share) {
  if (share.is_null()) return "—";
  char text[16];
  std::snprintf(text, sizeof text, "%.0f %%", share.get<double>() * 100);
  return text;
}

// The median with its interval: "12.3 [10.1, 14.0]".
std::string median(const Json& spread) {
  // The interval is an array, low end first. A null median or bound comes out as a dash, but a
  // missing key makes at() throw, so a malformed report stops the rendering instead of leaving a
  // hole in a table.
  const Json& interval = spread.at("interval");
  return cell(spread.at("median")) + " [" + cell(interval.at(0)) + ", " + cell(interval.at(1)) + "]";
}

// p10 | median [interval] | p90
std::string spreadCells(const Json& spread) {
  // Fills three table columns and leaves out the outer bars, which the caller writes. With p10 5,
  // median 12.3 and p90 20 it gives "5.0 | 12.3 [10.1, 14.0] | 20.0".
  return cell(spread.at("p10")) + " | " + median(spread) + " | " + cell(spread.at("p90"));
}

// One row per car. A row is put together in three pieces, and their cells must add up to the
// twelve columns of the heading: two, then five for the price and affordability, then five for the
// ownership.
void cars(std::ostream& md, const Json& report) {
  md << "## Cars\n\nMinutes of play until the balance first covered a coin car's price, and until the player owned "
        "the car; the session it happened in. A paid offer is taken through its rewarded placement by the policy's "
        "take-up rule and never costs coins, so it has no affordability.\n\n";
  md << "| # | car | price | affordable p10 | median | p90 | share | owned p10 | median | p90 | share | session median |\n";
  md << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Json& car : report.at("cars")) {
    const Json& a = car.at("affordable");
    const Json& b = car.at("bought");
    md << "| " << car.at("index").get<int>() << " | " << car.at("name").get<std::string>() << " | ";
    if (car.at("coinBought").get<bool>()) {
      md << car.at("price").get<int>() << " | " << spreadCells(a) << " | " << percent(a.at("share"));
    } else {
      // Stands in for the price, the three spread cells and the share of a coin car. It must keep
      // those five cells, or the ownership figures slide under the wrong headings.
      md << "paid offer | — | — | — | —";
    }
    md << " | " << spreadCells(b) << " | " << percent(b.at("share")) << " | " << median(car.at("boughtSession")) << " |\n";
  }
}

void career(std::ostream& md, const Json& report) {
  md << "\n## Career\n\nEvery mission driven as its type asks (combos hunted, escapes above the limit, time attacks "
        "flat out): attempts and wins of all players, minutes of play until the first win, and the session of it.\n\n";
  md << "| mission | type | attempts | win rate | won p10 | median | p90 | share | session median |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
  for (const Json& m : report.at("career")) {
    const Json& w = m.at("won");
    // Missions are counted from 0 in the report and from 1 for the reader, so mission 0 is shown
    // as 1. The stall sentence below shifts the number in the same way.
    md << "| " << m.at("mission").get<int>() + 1 << " | " << m.at("type").get<std::string>() << " | "
       << m.at("attempts").get<int>() << " | " << percent(m.at("winRate")) << " | " << spreadCells(w) << " | "
       << percent(w.at("share")) << " | " << median(m.at("wonSession")) << " |\n";
  }
  const Json& stall = report.at("stall");
  // The stall is null when there is no such mission to name, and then the sentence is left out.
  if (!stall.is_null()) {
    md << "\nPlayers stall at mission " << stall.at("mission").get<int>() + 1 << " (" << stall.at("type").get<std::string>()
       << "): " << stall.at("stuckPlayers").get<int>() << " players tried it and never won it; its win rate is "
       << percent(stall.at("winRate")) << ".\n";
  }
}

void coins(std::ostream& md, const Json& report) {
  md << "\n## Coins\n\nCoins per hour of play over all players, and each player's share of their coins by source "
        "(percent).\n\n| source | coins per hour | percent p10 | median | p90 |\n|---|---|---|---|---|\n";
  // The two objects are joined by source: each source with a rate must also have an entry in
  // incomeShare, or at() throws. The shares are printed as they stand, so they must already be
  // percentages, not 0 to 1. Json keeps its keys sorted, so the rows come out alphabetically.
  for (const auto& [source, rate] : report.at("incomePerHour").items()) {
    md << "| " << source << " | " << cell(rate) << " | " << spreadCells(report.at("incomeShare").at(source)) << " |\n";
  }
  md << "\n| spent on | coins per hour |\n|---|---|\n";
  for (const auto& [kind, v] : report.at("spendingPerHour").items()) md << "| " << kind << " | " << cell(v) << " |\n";
}

void adsAndTime(std::ostream& md, const Json& report) {
  md << "\n## Ads per session\n\nPlacement ads shown (in all and by placement) and rewarded placements granted, per "
        "session of each player.\n\n"
        "| kind | p10 | median | p90 |\n|---|---|---|---|\n";
  for (const auto& [kind, spread] : report.at("adsPerSession").items()) md << "| " << kind << " | " << spreadCells(spread) << " |\n";
  md << "\n## Time\n\nMinutes of play per player by activity.\n\n| activity | p10 | median | p90 |\n|---|---|---|---|\n";
  // Walks activities() and not the JSON object, so the rows keep that list's order. An activity
  // without an entry in the report throws.
  for (const std::string& name : activities()) md << "| " << name << " | " << spreadCells(report.at("activityMinutes").at(name)) << " |\n";
  const Json& upgraded = report.at("fullyUpgraded");
  md << "| until a fully upgraded car | " << spreadCells(upgraded.at("minutes")) << " |\n";
  md << "| with nothing left to buy | " << spreadCells(report.at("nothingToBuyMinutes")) << " |\n";
  // Counted in sessions, so it stands under the table of minutes as a sentence of its own. The
  // share comes from the minutes spread.
  md << "\nSessions until a fully upgraded car: " << spreadCells(upgraded.at("sessions")) << " (p10 | median | p90; "
     << percent(upgraded.at("minutes").at("share")) << " of players got there).\n";
}

void overTime(std::ostream& md, const Json& report) {
  md << "\n## Over play time\n\nPercentiles of the players still playing at that time.\n\n"
        "| minutes | level median | coins earned p10 | median | p90 | balance p10 | median | p90 |\n"
        "|---|---|---|---|---|---|---|---|\n";
  const Json& level = report.at("level");
  const Json& earned = report.at("coinsEarned");
  const Json& balance = report.at("balance");
  // Takes every fourth point to keep the table short: a series of 41 points (kGridPoints + 1)
  // gives 11 rows, at indices 0, 4 and so on up to 40. The three series are read by the same index
  // and operator[] checks no bounds here, so coinsEarned and balance must be at least as long as
  // level.
  for (std::size_t i = 0; i < level.size(); i += 4) {
    md << "| " << cell(level[i].at("minutes")) << " | " << median(level[i]) << " | " << spreadCells(earned[i]) << " | "
       << spreadCells(balance[i]) << " |\n";
  }
}

}  // namespace

// The text is gathered in memory and returned whole. An empty cost or chart list leaves out its
// paragraph, and the chart names serve both as the caption and as the image path, so they must
// resolve from where the report is saved.
std::string renderMarkdown(const Json& report, const std::vector<std::string>& charts, const std::string& cost) {
  std::ostringstream md;
  const Json& run = report.at("run");
  md << "# Economy report\n\n";
  // The session minutes go straight to the stream, so 30 prints as "30", while the play hours pass
  // through cell() and keep one decimal.
  md << run.at("players").get<int>() << " new players, " << run.at("sessions").get<int>() << " sessions of about "
     << run.at("sessionMinutes").get<double>() << " minutes each, seed " << run.at("seed").get<std::uint64_t>() << ": "
     << cell(run.at("playHours")) << " hours of play, " << run.at("races").get<int>() << " races ("
     << run.at("failedRaces").get<int>() << " did not finish; a car stuck behind a wreck was steered into the next lane "
     << run.at("sideSteps").get<int>() << " times). Content " << run.at("contentHash").get<std::string>()
     << ", build " << run.at("build").get<std::string>() << ".\n\n";
  md << "Races by kind:";
  for (const auto& [kind, n] : run.at("racesByKind").items()) md << " " << kind << " " << n.get<int>() << ";";
  md << " autopilot skills:";
  for (const auto& [skill, n] : run.at("skills").items()) md << " " << skill << " " << n.get<int>() << ";";
  md << "\n\n";
  if (!run.at("failures").empty()) {
    md << "What stopped races or players:";
    for (const auto& [why, n] : run.at("failures").items()) md << " " << n.get<int>() << " × " << why << ";";
    md << "\n\n";
  }
  const Json& noise = report.at("noise");
  // Adding 0.5 before the cast rounds to the nearest whole percent: 0.95 gives 95.5 and then 95.
  // The cast alone would cut off a product that lands just below a whole number.
  md << "Every player's ledger balances: the balance at the start, plus every coin earned, less every coin spent, "
        "by cause, is the final balance. Medians carry a "
     << static_cast<int>(noise.at("coverage").get<double>() * 100 + 0.5) << " % interval [low, high] from "
     << noise.at("resamples").get<int>() << " bootstrap resamples of the players; about "
     << noise.at("playersToHalve").get<int>() << " players would halve them.\n\n";
  if (!cost.empty()) md << cost << "\n\n";
  for (const std::string& chart : charts) md << "![" << chart << "](" << chart << ")\n";
  if (!charts.empty()) md << "\n";
  cars(md, report);
  career(md, report);
  coins(md, report);
  adsAndTime(md, report);
  overTime(md, report);
  md << "\n## Actions unavailable\n\n";
  // The heading is written in both cases, so a reader can tell that nothing was skipped from the
  // section being absent.
  if (report.at("actionsUnavailable").empty()) {
    md << "None: every action of the policy found its button.\n";
  } else {
    md << "Actions of the policy whose button is not in this build's scenes; they were skipped.\n\n"
          "| action (button) | attempts |\n|---|---|\n";
    for (const auto& [action, n] : report.at("actionsUnavailable").items()) md << "| " << action << " | " << n.get<int>() << " |\n";
  }
  return md.str();
}

}  // namespace nm::app::sim
