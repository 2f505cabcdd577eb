#pragma once
// The 32 object layers and layer masks. A layer is an index 0..31 (GameObject::layer()); a mask has bit
// (1 << layer) set for every layer it holds. Names live in one table (layers.cpp); unnamed layers read "".

#include <initializer_list>
#include <string_view>

namespace nm {

struct Layers {
  static constexpr int kCount = 32;

  static constexpr int kDefault = 0;
  static constexpr int kTransparentFx = 1;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUi = 5;
  static constexpr int kPlayer = 8;
  // The layer of traffic car colliders (the game settings' traffic cars layer).
  static constexpr int kTrafficCar = 9;
  // The traffic cars' look-ahead volumes.
  static constexpr int kTrafficCarVolume = 10;
  static constexpr int kAsphalt = 11;
  static constexpr int kBarrier = 12;
};

struct LayerMask {
  int value = 0;

  static constexpr int kNothing = 0;
  static constexpr int kEverything = ~0;
  // What a ray cast hits when no mask is given: every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);

  constexpr operator int() const { return value; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < Layers::kCount && (static_cast<unsigned>(value) >> layer & 1u); }

  // -1 for an unknown or empty name.
  static int nameToLayer(std::string_view name);
  // "" for an unnamed layer or an index outside 0..31.
  static std::string_view layerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int getMask(std::initializer_list<std::string_view> names);
  // Of one layer index; 0 outside 0..31.
  static constexpr int maskOf(int layer) {
    return layer >= 0 && layer < Layers::kCount ? static_cast<int>(1u << layer) : 0;
  }
  template <class... Names>
  static int getMask(const Names&... names) {
    return getMask({std::string_view(names)...});
  }
};

}  // namespace nm
