/*
 * Maps layer names to indices and masks through one table built at compile time. Lookups by name
 * scan it in index order; layers without a name stay empty strings.
 */
#include "platform/physics/layers.h"

#include <array>

namespace nm {
namespace {

constexpr std::array<std::string_view, Layers::kCount> kLayerNames = [] {
  std::array<std::string_view, Layers::kCount> names{};
  names[Layers::kDefault] = "Default";
  names[Layers::kTransparentFx] = "TransparentFX";
  names[Layers::kIgnoreRaycast] = "Ignore Raycast";
  names[Layers::kWater] = "Water";
  names[Layers::kUi] = "UI";
  names[Layers::kPlayer] = "Player";
  names[Layers::kTrafficCar] = "TrafficCar";
  names[Layers::kTrafficCarVolume] = "TrafficCarVolume";
  names[Layers::kAsphalt] = "Asphalt";
  names[Layers::kBarrier] = "Barrier";
  return names;
}();

}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < Layers::kCount; ++i) {
    if (kLayerNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view LayerMask::layerToName(int layer) {
  if (layer < 0 || layer >= Layers::kCount) return {};
  return kLayerNames[static_cast<std::size_t>(layer)];
}

int LayerMask::getMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    const int layer = nameToLayer(name);
    // "Player" and "Barrier" give bits 8 and 12, so 256 + 4096 = 4352. The unsigned shift also
    // covers layer 31.
    if (layer >= 0) mask |= static_cast<int>(1u << layer);
  }
  return mask;
}

}  // namespace nm
