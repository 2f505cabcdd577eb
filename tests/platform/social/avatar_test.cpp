/*
 * Checks that an avatar depends on the name alone, has the fixed square size, is mirrored and can
 * be encoded as PNG.
 */
#include "platform/social/avatar.h"

#include <gtest/gtest.h>

#include "platform/render/png_codec.h"

namespace nm {
namespace {

TEST(Avatar, GeneratedFromTheNameAlone) {
  const Texture a = generateAvatar("Deniz");
  EXPECT_TRUE(a.isValid());
  EXPECT_EQ(a.width, kAvatarSide);
  EXPECT_EQ(a.height, kAvatarSide);
  EXPECT_EQ(a, generateAvatar("Deniz"));
  EXPECT_NE(a.rgba, generateAvatar("Denis").rgba);
  // Mirrored left to right, and encodable for the lobby.
  for (int y = 0; y < kAvatarSide; ++y) {
    for (int x = 0; x < kAvatarSide / 2; ++x) {
      const std::size_t left = (static_cast<std::size_t>(y) * kAvatarSide + x) * 4;
      const std::size_t right = (static_cast<std::size_t>(y) * kAvatarSide + (kAvatarSide - 1 - x)) * 4;
      // Indices step by four bytes per pixel, and only the first of the four is compared with its
      // mirror pixel.
      ASSERT_EQ(a.rgba[left], a.rgba[right]);
    }
  }
  EXPECT_FALSE(encodePng(a).empty());
}

}  // namespace
}  // namespace nm
