/*
 * Checks how colours and booleans are kept as plain preferences. A colour becomes a marker byte
 * and four little-endian floats, written as Base64 text; a boolean becomes the integer 0 or 1.
 * Reading separates three situations: a missing value gives the default silently, a damaged colour
 * gives kNoStoredColor with an error, and a well-formed but short colour gives kNoStoredColor
 * without one.
 */
#include "foundation/stored_value_codec.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

// Lets the cases below be written as bytes, marker first, then four for each float.
std::string base64Of(std::initializer_list<std::uint8_t> bytes) {
  return encodeBase64(std::vector<std::uint8_t>(bytes));
}

TEST(StoredValueCodec, ColourTextIsTheBase64OfMarkerAndLittleEndianFloats) {
  ScopedPrefs prefs;
  EXPECT_TRUE(StoredValueCodec::SetColor("c", {1, 0, 0, 1}));
  // 1.0f is stored as 00 00 80 3f. One marker byte and 16 float bytes make 17, which Base64 turns
  // into 24 characters with one padding sign.
  EXPECT_EQ(Prefs::getString("c"), "AAAAgD8AAAAAAAAAAAAAgD8=");
  EXPECT_EQ(StoredValueCodec::GetColor("c"), (Color{1, 0, 0, 1}));

  // A negative zero and the smallest denormal would be lost by any detour through decimal text or
  // arithmetic that flushes tiny values.
  const Color odd{-0.0f, std::bit_cast<float>(0x00000001u), 0.123456789f, 1e30f};
  StoredValueCodec::SetColor("odd", odd);
  EXPECT_EQ(Prefs::getString("odd").size(), 24u);
  const Color back = StoredValueCodec::GetColor("odd");
  // Compared as bits because -0.0f equals 0.0f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.r), 0x80000000u);
  EXPECT_EQ(back.g, odd.g);
  EXPECT_EQ(back.b, odd.b);
  EXPECT_EQ(back.a, odd.a);
}

TEST(StoredValueCodec, GetColorOfStoredTexts) {
  const Color def{0.5f, 0.5f, 0.5f, 1};
  const Color none = kNoStoredColor;
  struct Case {
    const char* name;
    std::string text;
    Color expected;
    const char* loggedError;  // nullptr: nothing logged
  };
  // 21 bytes are 1 + 4 * 5, so the length is valid and the fifth float is ignored; 13 bytes are
  // valid too but hold three floats only. In the padding bits case the last character is 9 (61)
  // instead of 8 (60), which sets one of the two unused bits, so the text is refused although it
  // would decode to the same bytes.
  const std::vector<Case> cases = {
      {"four floats and more", base64Of({0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f, 1, 2, 3, 4}),
       {1, 0, 0, 1}, nullptr},
      {"three floats (13 bytes)", base64Of({0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0}), none, nullptr},
      {"length not 1 + 4n", base64Of({0, 0, 0, 0x80, 0x3f, 0}), none, "Corrupt preference file for k"},
      {"empty text", "", none, "Corrupt preference file for k"},
      {"another marker", base64Of({1, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f}), none,
       "k is not a Float array"},
      {"not Base64", "AAAAgD8AAAAAAAAAAAAAgD8!", none, "Corrupt preference file for k"},
      {"line break", "AAAAgD8AAAAAAAAA\nAAAAgD8=", none, "Corrupt preference file for k"},
      {"unpadded", "AAAAgD8AAAAAAAAAAAAAgD8", none, "Corrupt preference file for k"},
      {"non-zero padding bits", "AAAAgD8AAAAAAAAAAAAAgD9=", none, "Corrupt preference file for k"},
      {"padding inside", "AA==gD8AAAAAAAAAAAAAgD8=", none, "Corrupt preference file for k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedPrefs prefs;
    // Stored before the capture starts, so only reading can add log entries.
    Prefs::setString("k", c.text);
    LogCapture log;
    EXPECT_EQ(StoredValueCodec::GetColor("k"), c.expected);
    EXPECT_EQ(StoredValueCodec::GetColor("k", def), c.expected) << "a present value never reads the default";
    if (c.loggedError) {
      EXPECT_TRUE(log.containsError(c.loggedError));
      // Comparing the first entry as a whole pins the full message.
      EXPECT_EQ(log.entries()[0].text, c.loggedError);
    } else {
      EXPECT_TRUE(log.entries().empty());
    }
  }
}

TEST(StoredValueCodec, MissingColourReadsZeroOrTheDefault) {
  ScopedPrefs prefs;
  LogCapture log;
  EXPECT_EQ(StoredValueCodec::GetColor("missing"), kNoStoredColor);
  EXPECT_EQ(StoredValueCodec::GetColor("missing", Color{0.2f, 0.3f, 0.4f, 1}), (Color{0.2f, 0.3f, 0.4f, 1}));
  // A missing colour is a normal state and, unlike a damaged one, is not logged.
  EXPECT_TRUE(log.entries().empty());
}

TEST(StoredValueCodec, BooleansAreTrueOnlyForExactlyOne) {
  ScopedPrefs prefs;
  EXPECT_TRUE(StoredValueCodec::SetBool("on", true));
  EXPECT_TRUE(StoredValueCodec::SetBool("off", false));
  EXPECT_EQ(Prefs::getInt("on"), 1);
  // The default of 5 proves that a zero was really stored.
  EXPECT_EQ(Prefs::getInt("off", 5), 0);
  Prefs::setInt("two", 2);
  Prefs::setInt("minus", -1);
  Prefs::setString("text", "1");

  EXPECT_TRUE(StoredValueCodec::GetBool("on"));
  EXPECT_FALSE(StoredValueCodec::GetBool("off", true));
  EXPECT_FALSE(StoredValueCodec::GetBool("two"));
  // A present integer other than 1 is false even when the default is true.
  EXPECT_FALSE(StoredValueCodec::GetBool("two", true));
  EXPECT_FALSE(StoredValueCodec::GetBool("minus"));
  EXPECT_FALSE(StoredValueCodec::GetBool("missing"));
  EXPECT_TRUE(StoredValueCodec::GetBool("missing", true));
  EXPECT_TRUE(StoredValueCodec::GetBool("text", true)) << "another kind reads the default";
}

TEST(StoredValueCodec, Base64RoundTripsEveryTailLength) {
  std::vector<std::uint8_t> bytes;
  // Lengths 0 to 7 meet each remainder of three at least twice. Every group of up to three bytes
  // takes four characters, so 4 bytes need 8.
  for (int n = 0; n < 8; ++n) {
    const std::string text = encodeBase64(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(decodeBase64(text), bytes);
    // The cast wraps past 0xff, so the data holds both high and low bytes.
    bytes.push_back(static_cast<std::uint8_t>(0xfb + n));
  }
  // The bits split into 62, 63 and 60, which shows that + and / are used and not a URL alphabet.
  EXPECT_EQ(encodeBase64(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

}  // namespace
}  // namespace nm
