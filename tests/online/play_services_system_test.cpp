/*
 * Drives the sign-in component through a real Engine and a SocialSystem whose profile is a
 * temporary folder, one engine step at a time. Sign-in is asynchronous: a test calls SignIn, steps
 * once for the answer and steps again for the picture, so the number of steps between two checks
 * is part of what is tested. Progress that leaves no field behind, such as a failed poll for the
 * picture, is read back by counting exact lines in the captured log.
 */
#include "online/play_services_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/png_codec.h"
#include "platform/social/avatar.h"
#include "platform/social/profile_folder.h"
#include "platform/social/social_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nm {
namespace {

namespace fs = std::filesystem;

class PlayServicesSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id plus test name keeps parallel runs out of each other's folder. A leftover under
    // the same name is wiped before the profile is written, so no old achievements file can leak
    // in.
    folder_ = fs::temp_directory_path() /
              ("nearmiss_play_services_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    writeProfileName(folder_, "Ada");
    engine_.addSystem<SocialSystem>(folder_);
    GameObject& root = engine_.createObject("PlayServices");
    services_ = &root.addComponent<PlayServicesSystem>();
    services_->userNameText = &engine_.createObject("UserName", &root).addComponent<Text>();
    GameObject& picture = engine_.createObject("UserImage", &root);
    services_->userImage = &picture.addComponent<Image>();
    // Hidden from the start, so finding it active later proves that the component switched it on.
    picture.setActive(false);
    engine_.step(0.02f);
  }
  void TearDown() override { fs::remove_all(folder_); }

  int linesSaying(std::string_view text) const {
    int count = 0;
    for (const LogEntry& entry : log_.entries()) count += entry.text == text ? 1 : 0;
    return count;
  }

  // Declared ahead of the engine, so it is constructed first and destroyed last.
  LogCapture log_;
  fs::path folder_;
  Engine engine_;
  PlayServicesSystem* services_ = nullptr;
};

TEST_F(PlayServicesSystemTest, SignInGivesTheNameThenThePictureAsPngAndShowsThem) {
  EXPECT_EQ(services_->userNameText->text(), "");  // no name yet: the label shows no text
  services_->SignIn();
  EXPECT_FALSE(services_->isUserAuth);  // answered from the service's frame, never inside the call
  engine_.step(0.02f);
  EXPECT_TRUE(services_->isUserAuth);
  EXPECT_EQ(services_->userName, "Ada");
  EXPECT_FALSE(services_->playerTextureByte);  // the picture follows a frame later
  EXPECT_EQ(linesSaying("IMAGE NOT FOUND"), 1);
  engine_.step(0.02f);
  engine_.step(0.02f);
  ASSERT_TRUE(services_->playerTextureByte);
  // Compares decoded pixels rather than PNG bytes, so a change in compression alone would not fail
  // the test.
  const PngResult decoded = decodePng(*services_->playerTextureByte);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded.value().rgba, generateAvatar("Ada").rgba);
  EXPECT_TRUE(services_->userImage->gameObject().activeSelf());
  ASSERT_TRUE(services_->userImage->sprite());
  EXPECT_EQ(services_->userImage->sprite()->texture->width, kAvatarSide);
  EXPECT_EQ(services_->userNameText->text(), "Ada");
}

TEST_F(PlayServicesSystemTest, TwoCallbacksBothStoreThePictureAndOneAfterItStoresItInTheSameCall) {
  services_->SignIn();
  engine_.step(0.02f);  // answered: the first routine polls
  services_->SignInCallback(true);  // a second routine polls at once
  EXPECT_EQ(linesSaying("IMAGE NOT FOUND"), 2);
  engine_.step(0.02f);  // the picture arrives at the frame's start; both routines store it
  EXPECT_EQ(linesSaying("IMAGE NOT FOUND"), 2);
  ASSERT_TRUE(services_->playerTextureByte);
  const auto stored = *services_->playerTextureByte;

  // With the field emptied, only the callback itself can fill it again. The picture has already
  // arrived by now, so no poll fails and no step is needed.
  services_->playerTextureByte.reset();
  services_->SignInCallback(true);
  ASSERT_TRUE(services_->playerTextureByte);
  EXPECT_EQ(*services_->playerTextureByte, stored);
  EXPECT_EQ(linesSaying("IMAGE NOT FOUND"), 2);
}

TEST_F(PlayServicesSystemTest, AchievementsAreCountedInTheDebugLog) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"[]", "Error: no achievements found"},
      {R"([{"id": "a"}, {"id": "b"}, {"id": "c", "completed": true}])", "Got 3 achievements"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the contents are in the file
    // before SignIn. Each pass overwrites the file, and clearing the log restarts the count at
    // zero. In the second case the completed entry counts like the other two, which gives 3.
    std::ofstream(folder_ / "achievements.json") << c.file;
    log_.clear();
    services_->SignIn();
    engine_.step(0.02f);
    engine_.step(0.02f);
    EXPECT_EQ(linesSaying(c.line), 1) << c.file;
  }
}

TEST_F(PlayServicesSystemTest, FailedSignInOnlyClearsTheSignedInFlag) {
  services_->SignIn();
  for (int i = 0; i < 3; ++i) engine_.step(0.02f);
  ASSERT_TRUE(services_->isUserAuth);
  // Without the name file the next sign-in fails. The name and picture from the earlier success
  // have to survive that.
  fs::remove(folder_ / "name.txt");
  services_->ForceSignIn();
  engine_.step(0.02f);
  EXPECT_FALSE(services_->isUserAuth);
  EXPECT_EQ(services_->userName, "Ada");
  EXPECT_TRUE(services_->playerTextureByte);
}

}  // namespace
}  // namespace nm
