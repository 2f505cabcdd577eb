/*
 * Checks the three renderer kinds through the engine's objects: who owns a material, how large the
 * drawn bounds are, and what a copied object keeps. Shared materials are plain shared pointers,
 * while asking for a renderer's own material replaces the slot with a private instance on first
 * use; the ownership tests follow that switch by comparing pointers. Bounds are read directly
 * after setup, without stepping the engine, and come from the mesh or sprite combined with the
 * object's transform.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace nm::test {
namespace {

void expectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Makes a new material on every call, so two results are different pointers even when the names
// match.
std::shared_ptr<Material> paint(std::string name) {
  return std::make_shared<Material>(Shader::find("Standard"), std::move(name));
}

TEST(Renderer, MaterialMakesAnInstanceOnceAndSharedMaterialNever) {
  Engine engine;
  GameObject& car = engine.createObject("Car");
  auto body = paint("Body");
  auto glass = paint("Glass");
  MeshRenderer& a = car.addComponent<MeshRenderer>();
  MeshRenderer& b = engine.createObject("Other").addComponent<MeshRenderer>();
  a.setSharedMaterials({body, glass});
  b.setSharedMaterial(body);

  a.sharedMaterial()->setColor(Color::red());  // a shared change shows on every user
  EXPECT_EQ(b.sharedMaterial()->color(), Color::red());

  // The instance copies the shared material as it is now, so it starts red. From here on its
  // changes no longer reach the other renderer.
  std::shared_ptr<Material> own = a.material();
  EXPECT_NE(own, body);
  EXPECT_EQ(own->name(), "Body (Instance)");
  EXPECT_EQ(own->color(), Color::red());
  EXPECT_EQ(a.material(), own);        // made once
  EXPECT_EQ(a.sharedMaterial(), own);  // the instance now fills the slot
  own->setColor(Color::blue());
  EXPECT_EQ(body->color(), Color::red());
  EXPECT_EQ(b.sharedMaterial(), body);

  // Asking for the whole list turns only the remaining shared slot into an instance; the first
  // slot keeps the one it already owns.
  const auto& all = a.materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], own);
  EXPECT_EQ(all[1]->name(), "Glass (Instance)");
  EXPECT_EQ(a.sharedMaterials()[1], all[1]);

  a.setSharedMaterial(glass);  // back to a shared material: the next material() copies again
  EXPECT_NE(a.material(), glass);

  // No slots at all and a slot holding null must both give null rather than an instance of
  // nothing.
  MeshRenderer& empty = engine.createObject("Empty").addComponent<MeshRenderer>();
  EXPECT_EQ(empty.material(), nullptr);
  EXPECT_EQ(empty.sharedMaterial(), nullptr);
  empty.setSharedMaterials({nullptr});
  EXPECT_EQ(empty.material(), nullptr);
}

TEST(Renderer, CopiesShareTheOriginalsMaterialsButOwnNoInstance) {
  Engine engine;
  GameObject& prefab = engine.createAsset("2-BMW");
  auto body = paint("Body");
  MeshRenderer& original = prefab.addComponent<MeshRenderer>();
  original.setSharedMaterial(body);
  // Gives the original an instance of its own before the copy is made, which is the case where
  // ownership could leak into the copy.
  std::shared_ptr<Material> originalInstance = original.material();

  GameObject& copy = engine.instantiate(prefab);
  auto* copied = copy.getComponent<MeshRenderer>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->sharedMaterial(), originalInstance);
  // The copy starts with the original's instance in its slot but does not count it as its own. If
  // it did, this call would return the same pointer and the green below would colour the original
  // too.
  std::shared_ptr<Material> copyInstance = copied->material();
  EXPECT_NE(copyInstance, originalInstance);
  copyInstance->setColor(Color::green());
  EXPECT_EQ(original.material()->color(), Color::white());
}

TEST(MeshRenderer, BoundsFollowTheMeshAndTheTransform) {
  // Expected bounds are world-space and axis-aligned. A 90 degree turn about y moves the centre
  // from z = 1 to x = 1 and swaps the x and z extents. At 45 degrees the centre's z = 1 splits
  // into 0.70711 on x and z, and both extents become (1 + 2) * 0.70711 = 2.12132.
  struct Case {
    const char* what;
    bool withMesh;
    Vector3 parentScale;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Vector3 center;
    Vector3 extents;
  };
  // The mesh's own box: centre (0, 0.5, 1), extents (1, 0.5, 2).
  const std::vector<Case> cases = {
      {"no mesh: a point at the position", false, {1, 1, 1}, {3, 4, 5}, {}, {1, 1, 1}, {3, 4, 5}, {0, 0, 0}},
      {"moved", true, {1, 1, 1}, {10, 0, 0}, {}, {1, 1, 1}, {10, 0.5f, 1}, {1, 0.5f, 2}},
      {"scaled", true, {1, 1, 1}, {}, {}, {2, 2, 2}, {0, 1, 2}, {2, 1, 4}},
      {"turned 90 degrees about y", true, {1, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, {1, 0.5f, 0}, {2, 0.5f, 1}},
      {"turned 45 degrees about y grows the box", true, {1, 1, 1}, {}, {0, 45, 0}, {1, 1, 1},
       {0.70711f, 0.5f, 0.70711f}, {2.12132f, 0.5f, 2.12132f}},
      {"under a scaled parent", true, {3, 1, 1}, {1, 0, 0}, {}, {1, 1, 1}, {3, 0.5f, 1}, {3, 0.5f, 2}},
  };
  auto mesh = std::make_shared<const Mesh>(Mesh{"road", Bounds{{0, 0.5f, 1}, {1, 0.5f, 2}}});
  for (const Case& c : cases) {
    Engine engine;
    // The parent's scale affects the child's position as well as its size: x = 1 under a scale of
    // 3 lands at 3, and the x extent grows from 1 to 3.
    GameObject& parent = engine.create(ObjectDef{.name = "Parent", .localScale = c.parentScale});
    GameObject& object = engine.create(ObjectDef{
        .name = "Road", .parent = &parent, .localPosition = c.position, .localEulerAngles = c.euler, .localScale = c.scale});
    // The mesh comes from a separate component on the same object; without it the bounds shrink to
    // a point.
    if (c.withMesh) object.addComponent<MeshFilter>(mesh);
    const Bounds b = object.addComponent<MeshRenderer>().bounds();
    expectNear(b.center, c.center, c.what);
    expectNear(b.extents, c.extents, c.what);
  }
}

TEST(SpriteRenderer, BoundsCoverTheSpriteInWorldUnits) {
  Engine engine;
  GameObject& object = engine.create(ObjectDef{.name = "Pip", .localPosition = {1, 2, 3}, .localScale = {2, 2, 2}});
  SpriteRenderer& renderer = object.addComponent<SpriteRenderer>();
  expectNear(renderer.bounds().extents, {}, "no sprite");
  // 200x100 pixels at 100 per unit is 2x1 units. Half of that is (1, 0.5), and the object's scale
  // of 2 makes the extents (2, 1), with no depth.
  auto texture = std::make_shared<const Texture>(Texture{"pip", 200, 100, std::vector<std::uint8_t>(200 * 100 * 4)});
  renderer.setSprite(std::make_shared<const Sprite>(Sprite{"pip", texture, 100}));
  EXPECT_EQ(renderer.sprite()->size(), (Vector2{2, 1}));
  expectNear(renderer.bounds().center, {1, 2, 3}, "sprite");
  expectNear(renderer.bounds().extents, {2, 1, 0}, "sprite");
  // A sprite without a texture has no pixels to measure and must report a zero size instead of
  // dereferencing null.
  EXPECT_EQ((Sprite{"unloaded", nullptr}.size()), (Vector2{}));
}

TEST(TrailRenderer, IsARendererWhoseValuesSurviveACopy) {
  Engine engine;
  GameObject& light = engine.createAsset("BrakeLight");
  TrailRenderer& trail = light.addComponent<TrailRenderer>();
  trail.setEmitting(false);
  trail.setTime(0.4f);
  trail.setStartColor(Color::red());
  trail.setSharedMaterial(paint("Trail"));
  trail.setEnabled(false);
  trail.setTime(-1);  // a trail point cannot live negative time
  EXPECT_EQ(trail.time(), 0.0f);
  // Sets the time again because the negative value was stored as 0, and the copy should be seen
  // carrying a value of its own.
  trail.setTime(0.4f);

  GameObject& copy = engine.instantiate(light);
  // Searches by the base type and must find the trail on the object itself, not only on children.
  // The cast then proves that the copy kept its concrete type.
  std::vector<Renderer*> renderers = copy.getComponentsInChildren<Renderer>();
  ASSERT_EQ(renderers.size(), 1u);
  auto* copied = dynamic_cast<TrailRenderer*>(renderers[0]);
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->emitting());
  EXPECT_FALSE(copied->enabled());
  EXPECT_EQ(copied->time(), 0.4f);
  EXPECT_EQ(copied->startColor(), Color::red());
  // The name has no "(Instance)" suffix, so neither copying nor reading the shared material
  // created an instance.
  EXPECT_EQ(copied->sharedMaterial()->name(), "Trail");
}

}  // namespace
}  // namespace nm::test
