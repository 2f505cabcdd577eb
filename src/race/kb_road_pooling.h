#pragma once
// The endless road: a fixed chain of road segment copies laid end to end along +z when the scene wakes.
// While animateNow is set, every segment that the main camera has left more than two of its own lengths
// behind moves to the front of the chain, by its own length times the number of segments. Nothing is
// created or destroyed after waking.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace nm {

struct RoadObjects {
  Handle<GameObject> roadObject;
};

class KB_RoadPooling : public Component {
public:
  static constexpr std::string_view kAllRoadsName = "All Roads";

  // The main camera's object, taken when waking; empty without a main camera (nothing then moves).
  Handle<GameObject> reference;
  // Scene data: segments are recycled only while it is set.
  bool animateNow = false;
  // Scene data: copies of every model in the chain.
  int roadAmountInPool = 1;
  // The length along z of every model, measured when waking (same index as roadObjects).
  std::vector<float> roadLength;
  // Scene data: the one-bit mask of the layer whose renderers count towards a model's length.
  int asphaltLayer = 0;
  // Scene data: the segment models.
  std::vector<RoadObjects> roadObjects;
  // The chain in creation order: model 0, 1, ..., N-1, model 0, ...
  std::vector<Handle<GameObject>> roads;
  // Scene data: an editing aid only.
  float roadWidth = 0;
  // Cursor over roadObjects, advanced once per segment visited.
  int index = 0;

  // The z size of model i: its own renderer's bounds grown by its asphalt-layer renderers, measured on a
  // copy at the origin. 0 (logged) for an index that names no model.
  float GetRoadLength(int i);
  // Builds and lays the chain under "All Roads", then deactivates the models.
  void CreateRoads();
  // One pass over the chain, moving the segments left behind to the front.
  void AnimateRoads();

  void awake() override;
  void update() override;

private:
  bool modelsComplete() const;
};

}  // namespace nm
