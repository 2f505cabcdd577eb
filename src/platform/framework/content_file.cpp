/*
 * Parses JSON text and copies its members one by one into variables that already hold defaults.
 * loadObject fetches the text and hands it to parseObject; a MemberReader over the result looks a
 * member up with find, then checks its kind, and its range where one is given, before storing it.
 * A rejected member is logged under its full name and reading continues, so the damage stays with
 * that member.
 */
#include "platform/framework/content_file.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/physics/layers.h"
#include "platform/resources/resources.h"

namespace nm::content {

std::optional<Json> parseObject(std::string_view text, std::string_view source) {
  Json parsed;
  try {
    parsed = Json::parse(text);
  } catch (const Json::exception& e) {
    logError(std::string(source) + ": not valid JSON (" + e.what() + "); using the defaults");
    return std::nullopt;
  }
  // Text such as [1] or 3 is valid JSON too, but has no members to look up.
  if (!parsed.is_object()) {
    logError(std::string(source) + ": expected a JSON object; using the defaults");
    return std::nullopt;
  }
  return parsed;
}

std::optional<Json> loadObject(std::string_view path) {
  // The extension serves the log lines only; the resource is loaded by the path without it.
  const std::string source = std::string(path) + ".json";
  const Asset asset = Resources::load(path);
  if (!asset.text) {
    logError(source + ": missing from " + Resources::contentRoot().string() + "; using the defaults");
    return std::nullopt;
  }
  return parseObject(asset.text->text, source);
}

// Keeps a reference to the object, not a copy, so the JSON must outlive the reader.
MemberReader::MemberReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

// A where_ that already contains ": " points inside the file, so the member is joined with a dot.
// "a.json" and "speed" give "a.json: speed", while "a.json: cars[2]" gives "a.json:
// cars[2].speed".
std::string MemberReader::name(std::string_view member) const {
  const bool nested = where_.find(": ") != std::string::npos;
  return where_ + (nested ? "." : ": ") + std::string(member);
}

std::string elementName(const MemberReader& parent, std::string_view member, std::size_t index) {
  return parent.name(member) + "[" + std::to_string(index) + "]";
}

// The pointer leads into object_ and lives no longer than it. A member holding JSON null counts as
// present, so it is the caller's kind check that rejects it.
const Json* MemberReader::find(std::string_view member) const {
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(member);
  if (it == object_.end()) {
    logError(name(member) + ": missing; using the default");
    return nullptr;
  }
  return &*it;
}

void MemberReader::bad(std::string_view member, std::string_view expected) const {
  logError(name(member) + ": expected " + std::string(expected) + "; using the default");
}

void MemberReader::read(std::string_view member, std::int32_t& out) const {
  const Json* value = find(member);
  if (!value) return;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The parser keeps non-negative integers as unsigned and negative ones as signed, so each is
  // compared in its own type before narrowing. 3000000000 fails both tests and is refused instead
  // of wrapping to a negative number; 5.0 is a floating-point value and is refused as well.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) {
    out = static_cast<std::int32_t>(value->get<std::uint64_t>());
  } else if (value->is_number_integer() && !value->is_number_unsigned() && value->get<std::int64_t>() >= kMin &&
             value->get<std::int64_t>() <= kMax) {
    out = static_cast<std::int32_t>(value->get<std::int64_t>());
  } else {
    bad(member, "a 32-bit integer");
  }
}

void MemberReader::read(std::string_view member, std::int32_t& out, std::int32_t low, std::int32_t high) const {
  // Starts from the current value, so after a failed read the default itself goes through the
  // range check and is stored back unchanged. With 0 .. 1000 and a default of 60, a file value of
  // 1500 is logged and 60 stays.
  std::int32_t value = out;
  read(member, value);
  if (value >= low && value <= high) {
    out = value;
    return;
  }
  logError(name(member) + ": " + std::to_string(value) + " is outside " + std::to_string(low) + " .. " +
           std::to_string(high) + "; using the default " + std::to_string(out));
}

namespace {

std::optional<float> finiteFloat(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  // The size is checked before the cast: 1e300 is finite as a double but does not fit a float.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

// A clip from {"name": ..., "length": seconds}; null, logged, when it is not one.
std::shared_ptr<const AudioClip> clipFrom(const Json& value, const std::string& where) {
  const bool named = value.is_object() && value.contains("name") && value["name"].is_string();
  const std::optional<float> length =
      value.is_object() && value.contains("length") ? finiteFloat(value["length"]) : std::nullopt;
  // A missing or non-numeric length becomes -1, so the one test for negative values covers it too.
  // A length of 0 is accepted.
  const float seconds = length.value_or(-1.0f);
  if (!named || seconds < 0) {
    logError(where + ": expected a clip {\"name\": text, \"length\": seconds >= 0}; using the default");
    return nullptr;
  }
  return makeAudioClip(value["name"].get<std::string>(), seconds);
}

}  // namespace

void MemberReader::read(std::string_view member, float& out) const {
  const Json* value = find(member);
  if (!value) return;
  if (const auto f = finiteFloat(*value)) {
    out = *f;
  } else {
    bad(member, "a finite number");
  }
}

void MemberReader::read(std::string_view member, bool& out) const {
  const Json* value = find(member);
  if (!value) return;
  if (value->is_boolean()) {
    out = value->get<bool>();
  } else {
    bad(member, "true or false");
  }
}

void MemberReader::read(std::string_view member, std::string& out) const {
  const Json* value = find(member);
  if (!value) return;
  if (value->is_string()) {
    out = value->get<std::string>();
  } else {
    bad(member, "a string");
  }
}

void MemberReader::read(std::string_view member, Color& out) const {
  const Json* value = find(member);
  if (!value) return;
  std::vector<float> channels;
  if (value->is_array() && (value->size() == 3 || value->size() == 4)) {
    for (const Json& channel : *value) {
      if (const auto f = finiteFloat(channel)) channels.push_back(*f);
    }
  }
  // Channels that are not finite numbers were skipped above, so [1, "x", 0] yields two channels
  // against three elements and is refused. The second test catches an empty array or null, where
  // both sizes are 0. Channel values are not limited to 0..1.
  if (channels.size() != value->size() || channels.size() < 3) {
    bad(member, "a colour [r, g, b] or [r, g, b, a]");
    return;
  }
  out = Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f};
}

void MemberReader::read(std::string_view member, Handle<GameObject>& out) const {
  const Json* value = find(member);
  if (!value) return;
  if (!value->is_string()) {
    bad(member, "a resource path string");
    return;
  }
  const std::string path = value->get<std::string>();
  if (path.empty()) {
    out.reset();
    return;
  }
  const Asset asset = Resources::load(path);
  if (!asset.object) {
    logWarning(name(member) + ": no object asset is registered as \"" + path + "\"; it stays empty");
    // Unlike a value of the wrong kind, which leaves the field alone, an unknown path empties the
    // handle, dropping any default.
    out.reset();
    return;
  }
  out = asset.object;
}

void MemberReader::read(std::string_view member, std::shared_ptr<const AudioClip>& out) const {
  const Json* value = find(member);
  if (!value) return;
  // A bad clip leaves the field as it was, so one that starts with a clip does not become null
  // here.
  if (auto clip = clipFrom(*value, name(member))) out = std::move(clip);
}

void MemberReader::read(std::string_view member, std::vector<std::shared_ptr<const AudioClip>>& out) const {
  const Json* clips = array(member);
  if (!clips) return;
  // The old list goes only once the member is known to be an array. Bad elements are logged and
  // left out, so good, bad, good gives two clips, and an empty array gives an empty list.
  out.clear();
  for (std::size_t i = 0; i < clips->size(); ++i) {
    if (auto clip = clipFrom((*clips)[i], elementName(*this, member, i))) out.push_back(std::move(clip));
  }
}

void MemberReader::readLayerMask(std::string_view member, int& out) const {
  const Json* names = array(member);
  if (!names) return;
  // Collected in a local so that one unknown name, or an element that is not a string, leaves the
  // field untouched instead of half built. An empty array gives mask 0.
  int mask = 0;
  for (const Json& layerName : *names) {
    const int layer = layerName.is_string() ? LayerMask::nameToLayer(layerName.get<std::string>()) : -1;
    if (layer < 0) {
      bad(member, "an array of layer names");
      return;
    }
    mask |= LayerMask::maskOf(layer);
  }
  out = mask;
}

// Null means the problem is already logged, so callers just return; an empty array is still
// returned.
const Json* MemberReader::array(std::string_view member) const {
  const Json* value = find(member);
  if (!value) return nullptr;
  if (!value->is_array()) {
    bad(member, "an array");
    return nullptr;
  }
  return value;
}

}  // namespace nm::content
