/*
 * Turns the JSON price list into a GarageContent, logging whatever it cannot use and leaving 0 or
 * a shorter list in its place. loadGarageContent() fetches the asset and readGarageContent() walks
 * its members through small helpers, with checkedPrice() as the one place that judges a value. The
 * last problem-free read is kept in a static and returned again for as long as the asset's text
 * stays the same.
 */
#include "garage/garage_content.h"

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace nm {

namespace {

using Json = nlohmann::json;

const std::string kSource = std::string(GarageContent::kPath) + ".json";

void bad(const std::string& member) { logError(kSource + ": " + member + " is missing or malformed"); }

// A price in 0..kMaxPrice; anything else is logged and reads as free.
int checkedPrice(const Json& value, const std::string& where) {
  // A number written with a fraction, such as 500.0, is not an integer to the JSON library and is
  // refused too.
  if (!value.is_number_integer()) {
    bad(where);
    return 0;
  }
  // Read as 64 bits so that 3000000000 fails the range check instead of wrapping when narrowed to
  // int.
  const auto coins = value.get<std::int64_t>();
  if (coins < 0 || coins > GarageContent::kMaxPrice) {
    logError(kSource + ": " + where + ": " + std::to_string(coins) + " is outside 0 .. " +
             std::to_string(GarageContent::kMaxPrice) + "; using the default 0");
    return 0;
  }
  return static_cast<int>(coins);
}

int price(const Json& object, const char* member, const std::string& where) {
  const auto found = object.find(member);
  if (found == object.end()) {
    bad(where + "." + member);
    return 0;
  }
  return checkedPrice(*found, where + "." + member);
}

std::vector<int> prices(const Json& root, const char* member) {
  std::vector<int> out;
  const auto found = root.find(member);
  if (found == root.end() || !found->is_array()) {
    bad(member);
    return out;
  }
  // A bad entry still takes its place as 0, so the position in the list keeps matching the caliper
  // or sticker index. out.size() is the index of the entry being read.
  for (const Json& entry : *found) out.push_back(checkedPrice(entry, member + std::string("[") + std::to_string(out.size()) + "]"));
  return out;
}

std::vector<AxleSetting> settings(const Json& root, const char* member) {
  std::vector<AxleSetting> out;
  const auto found = root.find(member);
  if (found == root.end() || !found->is_array()) {
    bad(member);
    return out;
  }
  for (std::size_t i = 0; i < found->size(); ++i) {
    const Json& entry = (*found)[i];
    const std::string where = member + std::string("[") + std::to_string(i) + "]";
    // The object test must come first, since value() throws on other types. A missing member reads
    // as null and fails is_number(), so the lookups below only touch keys that exist.
    if (!entry.is_object() || !entry.value("front", Json()).is_number() || !entry.value("rear", Json()).is_number()) {
      bad(where);
      continue;
    }
    out.push_back({entry["front"].get<float>(), entry["rear"].get<float>(), price(entry, "price", where)});
  }
  return out;
}

GarageContent readGarageContent(const Asset& asset) {
  GarageContent content;
  // With exceptions off, a syntax error gives a discarded value, which fails the object test below
  // just as the null of an absent text does.
  const Json root = asset.text ? Json::parse(asset.text->text, nullptr, false) : Json();
  if (!root.is_object()) {
    logError(kSource + " cannot be read as a JSON object; every garage item is free");
    return content;
  }
  if (const auto paint = root.find("paint"); paint != root.end() && paint->is_object()) {
    for (int c = 0; c < kPaintColors; ++c) {
      content.paint[static_cast<std::size_t>(c)] =
          price(*paint, std::string(paintColorName(static_cast<pickedColor>(c))).c_str(), "paint");
    }
  } else {
    bad("paint");
  }
  if (const auto upgrades = root.find("upgrades"); upgrades != root.end() && upgrades->is_object()) {
    for (std::size_t u = 0; u < kUpgradeNames.size(); ++u) content.upgrades[u] = price(*upgrades, kUpgradeNames[u], "upgrades");
  } else {
    bad("upgrades");
  }
  content.calipers = prices(root, "calipers");
  content.stickers = prices(root, "stickers");
  content.cambers = settings(root, "cambers");
  content.suspensions = settings(root, "suspensions");
  if (const auto wheel = root.find("luckyWheel"); wheel != root.end() && wheel->is_object()) {
    content.luckyWheelPaint = price(*wheel, "paint", "luckyWheel");
    content.luckyWheelSticker = price(*wheel, "sticker", "luckyWheel");
  } else {
    bad("luckyWheel");
  }
  return content;
}

}  // namespace

GarageContent loadGarageContent() {
  // Every menu start reads the prices: a text read without a problem is kept with its prices, and a text
  // with problems is read afresh, so each read logs them.
  struct Read {
    std::string text;
    GarageContent content;
  };
  // Compared by text rather than by a loaded flag, so an edited file is read anew at the next
  // call.
  static std::optional<Read> last;
  const Asset asset = Resources::load(GarageContent::kPath);
  if (asset.text && last && last->text == asset.text->text) return last->content;
  last.reset();
  // Has to exist before the read, because its line count decides whether the result may be kept.
  const LogLineCount problems;
  GarageContent content = readGarageContent(asset);
  if (asset.text && problems.lines == 0) last = Read{asset.text->text, content};
  return content;
}

}  // namespace nm
