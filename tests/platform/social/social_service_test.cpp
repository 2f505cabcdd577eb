/*
 * Checks a sign-in that takes the player's name, picture and achievements from files in one
 * profile folder. authenticate and loadAchievements only take a request; the answer comes from a
 * later service() call, which the tests make by hand. The first service() settles the sign-in and
 * the second brings the picture, so tests that look at the image call it twice. Missing or broken
 * files end in a generated avatar, an empty list or a false answer.
 */
#include "platform/social/social_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/render/png_codec.h"
#include "platform/social/avatar.h"

namespace nm {
namespace {

namespace fs = std::filesystem;

class SocialServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep parallel runs apart; whatever an earlier run left
    // under the same name is removed first.
    folder_ = fs::temp_directory_path() / ("nearmiss_social_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& file, const std::string& content) {
    std::ofstream(folder_ / file, std::ios::binary) << content;
  }
  void writePng(const Texture& t) {
    const std::vector<std::uint8_t> png = encodePng(t);
    write("avatar.png", std::string(png.begin(), png.end()));
  }

  fs::path folder_;
};

Texture checker() {
  Texture t{.name = "", .width = 2, .height = 2, .rgba = {}};
  // The third pixel has alpha 0 but keeps its blue of 255, so a codec that cleared or
  // premultiplied the colours would fail the comparison.
  t.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
  return t;
}

TEST_F(SocialServiceTest, SignInAnswersLaterAndThePictureFollowsAFrameAfter) {
  write("name.txt", "  Ayşe Kaya \r\nsecond line ignored\n");
  writePng(checker());
  SocialService social(folder_);
  std::vector<bool> answers;
  social.authenticate([&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(answers.empty()) << "never answered inside the request";

  social.service();
  ASSERT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(social.isAuthenticated());
  EXPECT_EQ(social.localUser().userName, "Ayşe Kaya");
  // For one frame the user is signed in without a picture, so callers have to handle an empty
  // image.
  EXPECT_FALSE(social.localUser().image.has_value());

  social.service();
  ASSERT_TRUE(social.localUser().image.has_value());
  EXPECT_EQ(social.localUser().image->rgba, checker().rgba);
  // The loaded texture is named after its file while checker() has no name, which is why the
  // pixels are compared separately.
  EXPECT_EQ(social.localUser().image->name, "avatar.png");
}

TEST_F(SocialServiceTest, UserNameIsTrimmedAndCutOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::string file;
    std::string expected;
  };
  // The limit is 64 bytes, not characters. 63 letters and the two bytes of é make 65, and a cut at
  // 64 would split the é, so it goes as a whole and 63 bytes stay. 62 letters and é are exactly 64
  // and are kept.
  const std::vector<Case> cases = {
      {"plain", "Deniz", "Deniz"},
      {"surrounding blanks", "\t Deniz  \n", "Deniz"},
      {"two-byte character across the limit", std::string(63, 'a') + "é", std::string(63, 'a')},
      {"exactly the limit", std::string(62, 'b') + "é", std::string(62, 'b') + "é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    write("name.txt", c.file);
    SocialService social(folder_);
    // An empty callback is allowed; the sign-in takes place all the same.
    social.authenticate({});
    social.service();
    EXPECT_EQ(social.localUser().userName, c.expected);
  }
}

TEST_F(SocialServiceTest, MissingOrBrokenPictureGivesTheGeneratedAvatar) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    const char* loggedError;
  };
  // The truncated case is 16 bytes long: the 8-byte signature, a 4-byte length and the chunk type,
  // with nothing after them. Its length is given explicitly because the text holds zero bytes.
  const std::vector<Case> cases = {
      {"no picture", std::nullopt, nullptr},
      {"not a png", std::string("GIF89a..."), "avatar.png"},
      {"truncated png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "avatar.png"},
  };
  write("name.txt", "Deniz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the picture of the case before has to go first.
    fs::remove(folder_ / "avatar.png");
    if (c.file) write("avatar.png", *c.file);
    LogCapture cap;
    SocialService social(folder_);
    social.authenticate({});
    social.service();
    social.service();
    ASSERT_TRUE(social.localUser().image.has_value());
    EXPECT_EQ(*social.localUser().image, generateAvatar("Deniz"));
    // A null loggedError means that the log isn't checked, not that it must be empty.
    if (c.loggedError != nullptr) {
      EXPECT_TRUE(cap.containsError(c.loggedError));
    }
  }
}

TEST_F(SocialServiceTest, SignInFailsWithoutAUserAndSignsOut) {
  LogCapture cap;
  write("name.txt", "Deniz");
  SocialService social(folder_);
  std::vector<bool> answers;
  social.authenticate([&](bool ok) { answers.push_back(ok); });
  social.service();
  social.service();
  ASSERT_TRUE(social.isAuthenticated());

  // Two more requests fail in different ways: first the name is blank once trimmed, then the whole
  // folder is missing. Both must answer false, and nothing of the earlier user may remain.
  write("name.txt", " \n");
  social.authenticate([&](bool ok) { answers.push_back(ok); });
  social.service();
  fs::remove_all(folder_);
  social.authenticate([&](bool ok) { answers.push_back(ok); });
  social.service();

  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(social.isAuthenticated());
  EXPECT_TRUE(social.localUser().userName.empty());
  EXPECT_FALSE(social.localUser().image.has_value());
  EXPECT_TRUE(cap.containsError("sign-in failed"));
}

TEST_F(SocialServiceTest, AchievementsLoadWithACompletionCallback) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::vector<Achievement> expected;
    const char* logged;
  };
  // An entry without a name takes its id instead, and completed counts only as a JSON boolean, so
  // the string "yes" gives false. Elements without a string id are skipped and the others kept; a
  // file that is no array gives an empty list.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, {}, nullptr},
      {"three entries",
       R"([{"id": "a", "name": "First race", "completed": true}, {"id": "b"}, {"id": "c", "completed": "yes"}])",
       {{"a", "First race", true}, {"b", "b", false}, {"c", "c", false}},
       nullptr},
      {"entry without id", R"([{"name": "x"}, 5, {"id": "d"}])", {{"d", "d", false}}, "has no string \"id\""},
      {"not json", "[{", {}, "not a JSON array"},
      {"not an array", R"({"id": "a"})", {}, "not a JSON array"},
  };
  write("name.txt", "Deniz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder_ / "achievements.json");
    if (c.file) write("achievements.json", *c.file);
    LogCapture cap;
    SocialService social(folder_);
    social.authenticate([&](bool) {
      // This request is made while service() is still calling back, which the service has to
      // allow. Its check runs only if the callback comes, so the list is asked for again below and
      // stored in received.
      social.loadAchievements([&](const std::vector<Achievement>& list) {
        EXPECT_EQ(list, c.expected);
      });
    });
    social.service();
    std::optional<std::vector<Achievement>> received;
    social.loadAchievements([&](const std::vector<Achievement>& list) { received = list; });
    EXPECT_FALSE(received.has_value());
    social.service();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, c.expected);
    if (c.logged != nullptr) {
      EXPECT_TRUE(cap.contains(c.logged));
    }
  }
}

TEST_F(SocialServiceTest, AchievementsAreEmptyBeforeSignIn) {
  write("name.txt", "Deniz");
  write("achievements.json", R"([{"id": "a"}])");
  LogCapture cap;
  SocialService social(folder_);
  // The optional tells a callback with an empty list from one that didn't come.
  std::optional<std::size_t> count;
  social.loadAchievements([&](const std::vector<Achievement>& list) { count = list.size(); });
  social.service();
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(cap.contains("not signed in"));
}

TEST_F(SocialServiceTest, ANameThePlayerSetsIsStoredForTheNextSignIn) {
  // Without the folder, writeProfileName has to create it before it can store the name.
  fs::remove_all(folder_);
  ASSERT_TRUE(writeProfileName(folder_, "  Ada Lovelace \nignored"));
  EXPECT_EQ(readProfileName(folder_), "Ada Lovelace");
  ASSERT_TRUE(writeProfileName(folder_, "Bob"));  // replaces the earlier name
  EXPECT_EQ(readProfileName(folder_), "Bob");
  LogCapture log;
  // A blank name is refused and the stored one stays as it was.
  EXPECT_FALSE(writeProfileName(folder_, " \t"));
  EXPECT_EQ(readProfileName(folder_), "Bob");
}

}  // namespace
}  // namespace nm
