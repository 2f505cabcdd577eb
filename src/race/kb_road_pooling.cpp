/*
 * Builds a chain of road copies and keeps it around the moving camera. awake measures each model
 * into roadLength before CreateRoads lays the copies, since the spacing comes from those lengths;
 * update then lets AnimateRoads shift what lies behind. The copies in roads repeat the models in
 * order, and the shared cursor index walks in step with them to find each segment's length, so
 * reordering either list breaks the pairing.
 */
#include "race/kb_road_pooling.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/lightmap_aligner.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace nm {

bool KB_RoadPooling::modelsComplete() const {
  for (const RoadObjects& model : roadObjects) {
    if (!model.roadObject) return false;
  }
  return !roadObjects.empty();
}

void KB_RoadPooling::awake() {
  if (Camera* main = Camera::main(engine())) {
    reference = &main->gameObject();
  } else {
    logError("KB_RoadPooling: the scene has no main camera; the road will not be recycled");
  }
  if (!modelsComplete()) {
    logError("KB_RoadPooling: no road models, or a model is missing; no road is built");
    return;
  }
  roadLength.assign(roadObjects.size(), 0.0f);
  for (std::size_t i = 0; i < roadObjects.size(); ++i) roadLength[i] = GetRoadLength(static_cast<int>(i));
  CreateRoads();
}

void KB_RoadPooling::update() {
  if (animateNow) AnimateRoads();
}

float KB_RoadPooling::GetRoadLength(int i) {
  if (i < 0 || i >= static_cast<int>(roadObjects.size()) || !roadObjects[static_cast<std::size_t>(i)].roadObject) {
    logError("KB_RoadPooling: no road model at index " + std::to_string(i));
    return 0;
  }
  GameObject& copy = engine().instantiate(*roadObjects[static_cast<std::size_t>(i)].roadObject, Vector3::zero(),
                                          Quaternion::identity());
  const Renderer* own = copy.getComponent<Renderer>();
  bool measured = own != nullptr;
  Bounds bounds = own ? own->bounds() : Bounds{};
  for (const Renderer* part : copy.getComponentsInChildren<Renderer>()) {
    if (part == own || LayerMask::maskOf(part->gameObject().layer()) != asphaltLayer) continue;
    // Without a renderer of its own, the model starts from its first asphalt part; growing a
    // default box instead would pull the origin into the measurement.
    if (measured) {
      bounds.encapsulate(part->bounds());
    } else {
      bounds = part->bounds();
      measured = true;
    }
  }
  if (!measured) logError("KB_RoadPooling: road model \"" + copy.name() + "\" has no renderer to measure");
  // Deactivated at once so that the measuring copy never takes part in the frame's physics.
  copy.setActive(false);
  engine().destroy(copy);
  return bounds.size().z;
}

void KB_RoadPooling::CreateRoads() {
  const int models = static_cast<int>(roadObjects.size());
  if (models == 0) return;
  GameObject& allRoads = engine().createObject(std::string(kAllRoadsName));
  for (int round = 0; round < roadAmountInPool; ++round) {
    for (const RoadObjects& model : roadObjects) {
      if (!model.roadObject) continue;
      const Transform& original = model.roadObject->transform();
      GameObject& copy = engine().instantiate(*model.roadObject, original.position(), original.rotation());
      roads.emplace_back(copy);
      LightmapAligner::align(*model.roadObject, copy);
      copy.transform().setParent(&allRoads.transform());
    }
  }

  index = 0;
  for (std::size_t j = 0; j < roads.size(); ++j) {
    if (j > 0) {
      // Spacing uses the length of the segment before, so index 0 looks back to the last model.
      // Lengths 50 and 30 in two rounds, starting at z = 0, give 0, 50, 80 and 130.
      const std::size_t before = static_cast<std::size_t>(index == 0 ? models - 1 : index - 1);
      Transform& segment = roads[j]->transform();
      const float previousZ = roads[j - 1]->transform().position().z;
      segment.setPosition({0, segment.position().y, previousZ + roadLength.at(before)});
    }
    index = (index + 1) % models;
  }

  for (const RoadObjects& model : roadObjects) {
    if (model.roadObject && model.roadObject->activeSelf()) model.roadObject->setActive(false);
  }
  // AnimateRoads starts its pass at roads[0], which is a copy of model 0.
  index = 0;
}

void KB_RoadPooling::AnimateRoads() {
  const int models = static_cast<int>(roadObjects.size());
  GameObject* camera = reference.get();
  if (!camera || models == 0 || roadLength.size() != roadObjects.size()) return;
  const float c = camera->transform().position().z;
  const float chain = static_cast<float>(roads.size());
  for (const Handle<GameObject>& road : roads) {
    const float length = roadLength.at(static_cast<std::size_t>(index));
    if (GameObject* segment = road.get()) {
      Transform& t = segment->transform();
      const Vector3 p = t.position();
      // With four segments of length 50, the one at z = 0 moves once the camera is past z = 100
      // and lands at 200, right after the one at 150.
      if (c > p.z + 2 * length) t.setPosition({0, p.y, p.z + length * chain});
    }
    // Advanced even for a segment that no longer exists, to stay in step; a pass covers whole
    // rounds of models and so ends at 0 again.
    index = (index + 1) % models;
  }
}

}  // namespace nm
