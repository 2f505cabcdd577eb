/*
 * Turns the garage's JSON price list into a GarageContent. loadGarageContent parses the text and
 * passes each section to a helper that logs what is missing or malformed and carries on, so one
 * bad member does not lose the rest. A value that cannot be read stays at 0, which makes the item
 * free.
 */
#include "garage/garage_content.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace nm {

namespace {

using Json = nlohmann::json;

const std::string kSource = std::string(GarageContent::kPath) + ".json";

void bad(const std::string& member) { logError(kSource + ": " + member + " is missing or malformed"); }

// Fractions are rejected like missing members: 100.0 is logged and costs 0.
int price(const Json& object, const char* member, const std::string& where) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_number_integer()) {
    bad(where + "." + member);
    return 0;
  }
  return found->get<int>();
}

std::vector<int> prices(const Json& root, const char* member) {
  std::vector<int> out;
  const auto found = root.find(member);
  if (found == root.end() || !found->is_array()) {
    bad(member);
    return out;
  }
  for (const Json& entry : *found) {
    if (!entry.is_number_integer()) bad(member + std::string("[") + std::to_string(out.size()) + "]");
    // A bad entry still takes its place as 0, because callers find a variant's price by its
    // position.
    out.push_back(entry.is_number_integer() ? entry.get<int>() : 0);
  }
  return out;
}

std::vector<AxleSetting> settings(const Json& root, const char* member) {
  std::vector<AxleSetting> out;
  const auto found = root.find(member);
  if (found == root.end() || !found->is_array()) {
    bad(member);
    return out;
  }
  for (const Json& entry : *found) {
    // The object test must come first, since value() throws on other types. A missing member reads
    // as null and so fails the number test.
    if (!entry.is_object() || !entry.value("front", Json()).is_number() || !entry.value("rear", Json()).is_number()) {
      bad(member + std::string("[") + std::to_string(out.size()) + "]");
      // Unlike a bad price, a setting without usable axle values is left out altogether.
      continue;
    }
    out.push_back({entry["front"].get<float>(), entry["rear"].get<float>(), price(entry, "price", member)});
  }
  return out;
}

}  // namespace

GarageContent loadGarageContent() {
  GarageContent content;
  const Asset asset = Resources::load(GarageContent::kPath);
  // Malformed text gives a discarded value and a missing asset gives null; both fail the object
  // test below.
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
    // The position in kUpgradeNames is both the JSON key's index and the slot filled.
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

}  // namespace nm
