/*
 * Keeps floats and colours in separate maps, so one name can hold a value of each kind, while the
 * main texture lives outside both.
 */
#include "platform/render/material.h"

namespace nm {

Material::Material(const Shader* shader, std::string name) : name_(std::move(name)), shader_(shader) {
  // Seeded so that color() starts white; without the entry getColor would return clear.
  colors_.emplace(kColor, Color::white());
}

void Material::setFloat(std::string_view name, float value) {
  if (auto it = floats_.find(name); it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace(std::string(name), value);
  }
}

float Material::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::setColor(std::string_view name, Color value) {
  if (auto it = colors_.find(name); it != colors_.end()) {
    it->second = value;
  } else {
    colors_.emplace(std::string(name), value);
  }
}

Color Material::getColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear() : it->second;
}

bool Material::hasProperty(std::string_view name) const {
  // Answers from the texture alone, so a float or colour stored under this name does not count.
  if (name == kMainTexture) return mainTexture_ != nullptr;
  return floats_.contains(name) || colors_.contains(name);
}

}  // namespace nm
