#pragma once
// How the command line meets the ads: the --ads policy of the simulated native side, the placements the
// bridge recorded, and a rewarded button pressed and waited for as a player would wait for the video.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app_options.h"
#include "platform/adbridge/ad_bridge.h"
#include "player.h"

namespace nm::app {

// The --ads value as the bridge's policy: "succeed" (also when empty), "fail" or "hold".
RewardPolicy rewardPolicyOf(const AppOptions& options);

// The bridge's events from index `from` on, one object each: placement, event, banner.
nlohmann::json placementsJson(const AdBridge& bridge, std::size_t from);

enum class RewardAnswer { Granted, Declined, NoAnswer, NotRequested };

// Presses the button, then lets frames pass until the native side has answered the rewarded placement
// or a few seconds are over. Only requests made after the press count.
RewardAnswer pressRewarded(Player& player, const AdBridge& bridge, std::string_view button, std::string_view placement);

// Why a rewarded placement brought nothing, in one line.
std::string describeFailure(RewardAnswer answer, std::string_view placement);

}  // namespace nm::app
