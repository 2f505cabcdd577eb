/*
 * Draws pictures at random from a pool until it is empty and checks that none comes up twice.
 * Re-enabling the holder or calling ChangeImage takes an entry out of availableImages and, when
 * displayImage is set, shows it on the image. The pool is the shared state: its size tells how
 * much was drawn, and it must be refilled to start over.
 */
#include "menu/non_repeating_random_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/ui/image.h"

namespace nm {
namespace {

class NonRepeatingRandomImageTest : public ::testing::Test {
protected:
  NonRepeatingRandomImageTest() {
    for (const char* name : {"tip_a", "tip_b", "tip_c"}) {
      pictures.availableImages.push_back(std::make_shared<const Sprite>(Sprite{.name = name, .texture = nullptr}));
    }
    pictures.displayImage = image;
  }
  // One disable and enable of the object, which draws a picture.
  std::string reenable() {
    // The holder must be inactive on entry, as it is created and as each call leaves it, or
    // activating it would change nothing.
    holder.setActive(true);
    holder.setActive(false);
    return image.spriteName();
  }

  Engine engine;
  GameObject& screen = engine.createObject("LoadingImage");
  Image& image = screen.addComponent<Image>();
  GameObject& holder = engine.create(ObjectDef{.name = "RandomImage", .active = false});
  NonRepeatingRandomImage& pictures = holder.addComponent<NonRepeatingRandomImage>();
};

TEST_F(NonRepeatingRandomImageTest, ShowsEveryPictureOnceThenKeepsTheLast) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    Random::seed(seed);
    // A copy, since draws remove entries; putting it back at the end gives the next seed a full
    // pool of three.
    const auto all = pictures.availableImages;
    std::set<std::string> shown;
    for (int i = 0; i < 3; ++i) shown.insert(reenable());
    EXPECT_EQ(shown, (std::set<std::string>{"tip_a", "tip_b", "tip_c"})) << seed;
    EXPECT_TRUE(pictures.availableImages.empty());

    const std::string last = image.spriteName();
    EXPECT_EQ(reenable(), last);  // nothing left to draw: the image stays as it is
    pictures.ChangeImage();
    EXPECT_EQ(image.spriteName(), last);
    pictures.availableImages = all;
  }
}

TEST_F(NonRepeatingRandomImageTest, UsesUpAPictureWithoutADisplayAndAnswersByName) {
  // With no display the draw still costs an entry: three become two here, and the call by name
  // below leaves one.
  pictures.displayImage.reset();
  reenable();
  EXPECT_EQ(pictures.availableImages.size(), 2u);
  EXPECT_EQ(image.sprite(), nullptr);
  pictures.displayImage = image;
  EXPECT_TRUE(holder.getComponent<NonRepeatingRandomImage>()->callOperation("ChangeImage", {}));
  EXPECT_EQ(pictures.availableImages.size(), 1u);
  EXPECT_FALSE(image.spriteName().empty());
  EXPECT_FALSE(pictures.callOperation("Shuffle", {}));
}

}  // namespace
}  // namespace nm
