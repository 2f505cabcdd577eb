#pragma once
// The lightmap aligner: a copy of a baked object gets the baked lighting of the original's renderers, so
// that copied road segments are lit as the scene was baked.

namespace nm {

class GameObject;

struct LightmapAligner {
  // Gives every renderer of copy (the object and its descendants, inactive ones included, in hierarchy
  // order) the lightmap index and scale-offset of the renderer at the same place in original. When the
  // two hierarchies hold different numbers of renderers, the common leading ones are aligned and the
  // mismatch is logged. Returns how many renderers were aligned.
  static int align(const GameObject& original, GameObject& copy);
};

}  // namespace nm
