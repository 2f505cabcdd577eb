#pragma once
// The garage's prices, as designers tune them in data/garage/items.json. The stock variant of each
// category costs 0, so a new player owns it. Wheel prices are the wheel catalogue's.

#include <array>
#include <vector>

#include "garage/paint_colors.h"

namespace nm {

// A camber or suspension setting: front and rear values and the price.
struct AxleSetting {
  float front = 0;
  float rear = 0;
  int price = 0;
};

struct GarageContent {
  static constexpr const char* kPath = "garage/items";
  static constexpr int kUpgrades = 6;
  // A price outside 0..kMaxPrice coins is refused at the load and keeps its default.
  static constexpr int kMaxPrice = 10'000'000;

  // By paint colour value.
  std::array<int, kPaintColors> paint{};
  // By UpgradeClass value.
  std::array<int, kUpgrades> upgrades{};
  // By caliper variant.
  std::vector<int> calipers;
  // By sticker index; 0 takes the sticker off.
  std::vector<int> stickers;
  std::vector<AxleSetting> cambers;
  std::vector<AxleSetting> suspensions;
  // The lucky wheel's own paint and sticker items, whose prices decide whether those prizes cost coins.
  int luckyWheelPaint = 0;
  int luckyWheelSticker = 0;
};

// The upgrade names in UpgradeClass order: "Speed", "Handling", "Brake", "Siren", "NOS", "Turbo".
inline constexpr std::array<const char*, GarageContent::kUpgrades> kUpgradeNames = {"Speed", "Handling", "Brake",
                                                                                    "Siren", "NOS",      "Turbo"};

// Reads the content file; a missing file or member is logged and keeps its default (free, or no items).
GarageContent loadGarageContent();

}  // namespace nm
