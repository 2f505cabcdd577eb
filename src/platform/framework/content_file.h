#pragma once
// Internal to the framework library. Reading the framework's content files under data/. Every problem is logged with the file and the
// member it concerns, and that member keeps its default: a damaged or missing file never stops the game.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace nm::content {

using Json = nlohmann::json;

// The JSON object of the text asset at path (data/<path>.json); none when it is missing, unreadable or
// not an object, which is logged.
std::optional<Json> loadObject(std::string_view path);
// The same for text already read; source names it in log lines.
std::optional<Json> parseObject(std::string_view text, std::string_view source);

// Reads the members of one JSON object into fields that hold their defaults. A missing member or one of
// the wrong kind is logged as an error; the field is left as it was.
class MemberReader {
public:
  // where prefixes every member in log lines, e.g. "framework/cars.json: cars[2]".
  MemberReader(const Json& object, std::string where);

  void read(std::string_view member, std::int32_t& out) const;
  // The same, refusing a value outside low..high (both included) with a line naming the range.
  void read(std::string_view member, std::int32_t& out, std::int32_t low, std::int32_t high) const;
  void read(std::string_view member, float& out) const;
  void read(std::string_view member, bool& out) const;
  void read(std::string_view member, std::string& out) const;
  // [r, g, b] or [r, g, b, a].
  void read(std::string_view member, Color& out) const;
  // A resource path of an object asset; "" names none. A path that names no object asset is logged as
  // a warning (content registers its models by path) and reads as an empty handle.
  void read(std::string_view member, Handle<GameObject>& out) const;
  // {"name": ..., "length": seconds}.
  void read(std::string_view member, std::shared_ptr<const AudioClip>& out) const;
  void read(std::string_view member, std::vector<std::shared_ptr<const AudioClip>>& out) const;
  // An array of layer names, read as the mask of those layers.
  void readLayerMask(std::string_view member, int& out) const;

  // The member when it is an array; otherwise logs and returns null.
  const Json* array(std::string_view member) const;
  // "<where>.<member>" or "<where>: <member>", as log lines name it.
  std::string name(std::string_view member) const;

private:
  const Json* find(std::string_view member) const;
  void bad(std::string_view member, std::string_view expected) const;

  const Json& object_;
  std::string where_;
};

// The where of element i of an array member, e.g. "framework/cars.json: cars[2]".
std::string elementName(const MemberReader& parent, std::string_view member, std::size_t index);

// Keeps one loaded content value per engine, so each engine (a test's or the application's) reads its
// own assets; made on first use.
template <class T>
class EngineContent final : public EngineSystem {
public:
  explicit EngineContent(T value) : value(std::move(value)) {}
  T value;
};

template <class T, class Load>
T& contentOf(Engine& engine, Load load) {
  if (auto* existing = engine.system<EngineContent<T>>()) return existing->value;
  return engine.addSystem<EngineContent<T>>(load()).value;
}

}  // namespace nm::content
