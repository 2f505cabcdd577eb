/*
 * Turns the bridge's event log into answers for the command line. A press is judged only by events
 * appended after it: the log's length is taken first and every scan starts there, so an older
 * answer for the same placement cannot be mistaken for the new one. Waiting means running the
 * player's frames up to a fixed count.
 */
#include "ad_play.h"

#include "cli_words.h"
#include "platform/adbridge/ad_event.h"

namespace nm::app {
namespace {

// The simulated native side answers within a frame; a held request never does.
constexpr int kAnswerFrames = 100;

}  // namespace

RewardPolicy rewardPolicyOf(const AppOptions& options) {
  if (options.ads == "fail") return RewardPolicy::AlwaysFail;
  if (options.ads == "hold") return RewardPolicy::Held;
  // Any other text, a misspelling included, also ends here; nothing is rejected.
  return RewardPolicy::AlwaysSucceed;
}

nlohmann::json placementsJson(const AdBridge& bridge, std::size_t from) {
  nlohmann::json out = nlohmann::json::array();
  const auto& events = bridge.events();
  for (std::size_t i = from; i < events.size(); ++i) {
    out.push_back({{"placement", events[i].placement},
                   {"event", std::string(toString(events[i].kind))},
                   {"banner", events[i].banner}});
  }
  return out;
}

RewardAnswer pressRewarded(Player& player, const AdBridge& bridge, std::string_view button, std::string_view placement) {
  const std::size_t from = bridge.events().size();
  if (!player.pressIfShown(button)) return RewardAnswer::NotRequested;
  bool requested = false;
  for (int frame = 0; frame < kAnswerFrames; ++frame) {
    const auto& events = bridge.events();
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].placement != placement) continue;
      if (events[i].kind == AdEventKind::RewardRequested) requested = true;
      if (events[i].kind == AdEventKind::RewardGranted) return RewardAnswer::Granted;
      if (events[i].kind == AdEventKind::RewardFailed) return RewardAnswer::Declined;
    }
    // The first pass is let through because the request may be recorded only once a frame has run.
    // If the second look still finds none, waiting longer is pointless.
    if (!requested && frame > 0) return RewardAnswer::NotRequested;
    player.frame();
  }
  return RewardAnswer::NoAnswer;
}

std::string describeFailure(RewardAnswer answer, std::string_view placement) {
  const std::string name = "\"" + std::string(placement) + "\"";
  switch (answer) {
    // Empty text, since a granted reward has no failure to describe.
    case RewardAnswer::Granted: return {};
    case RewardAnswer::Declined: return sayText("the native side declined ", "原生端拒绝了 ") + name + sayText("; nothing was granted", "; 没有获得任何奖励");
    case RewardAnswer::NoAnswer:
      return sayText("the native side has not answered ", "原生端还没回答 ") + name + " (--ads hold)" +
             sayText("; nothing was granted", "; 没有获得任何奖励");
    case RewardAnswer::NotRequested:
      return name + sayText(" was not requested; its button cannot be pressed now", " 没有被请求; 它的按钮现在按不了");
  }
  return {};
}

}  // namespace nm::app
