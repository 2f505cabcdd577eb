#pragma once
// The placements the ads subsystem names to the advertising bridge. Placement ads are skipped while ads
// are suppressed; rewarded placements grant their reward from the bridge's success callback. The race
// controller names its own "OpenPaus" and "OpenWin" (banner on), the showroom its "PlayerBuyCars" and
// "PlayerBuyAllCars".

#include <string_view>

namespace nm::placements {

// Placement ads.
inline constexpr std::string_view kHomePage = "HomePage";            // the run's first menu start
inline constexpr std::string_view kReturnHomePage = "ReturnHomePage";  // every later menu start
inline constexpr std::string_view kShow30s = "Show30s";              // the menu's 30-second timer

// Rewarded placements.
inline constexpr std::string_view kWatchVideoCoin = "WatchVideoCoin";
inline constexpr std::string_view kWatchVideoToken = "WatchVideoTokenVer";
inline constexpr std::string_view kWatchVideoX2 = "WatchVideoX2Rewarded";
inline constexpr std::string_view kBuyAdFree = "BuyAdFree";

}  // namespace nm::placements

namespace nm::rewards {

// The reward kind of a request, as the ad objects hold it in `odul`.
inline constexpr int kCoins = 0;
inline constexpr int kToken = 1;
inline constexpr int kDouble = 2;

}  // namespace nm::rewards
