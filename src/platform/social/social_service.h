#pragma once
// The social sign-in service of the platform, backed by the player's profile folder (profile_folder.h).
//
// Sign-in and achievement requests are answered from service(), which the frame loop calls once per
// frame: never inside authenticate or loadAchievements, always at least one service() later. A sign-in
// succeeds when the folder holds a user name; the user's picture then arrives one service() after the
// answer, as a phone's service fetches it after signing in. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/social/profile_folder.h"

namespace nm {

struct LocalUser {
  // Empty while not signed in.
  std::string userName;
  // Absent while not signed in and until the picture has arrived after a sign-in.
  std::optional<Texture> image;
};

class SocialService {
public:
  using AuthenticateCallback = std::function<void(bool success)>;
  using AchievementsCallback = std::function<void(const std::vector<Achievement>&)>;

  explicit SocialService(std::filesystem::path profileFolder);

  // Starts a sign-in of the local user; onDone receives the outcome. The profile is read afresh for every
  // sign-in. A failed sign-in signs the user out and clears name and picture.
  void authenticate(AuthenticateCallback onDone);
  bool isAuthenticated() const { return authenticated_; }
  const LocalUser& localUser() const { return user_; }

  // Loads the local user's achievements; onLoaded receives the list, empty when not signed in.
  void loadAchievements(AchievementsCallback onLoaded);

  // Delivers the picture of the previous sign-in, then answers the requests made before this call.
  // A callback that throws is logged and the remaining requests are still answered.
  void service();

  const std::filesystem::path& profileFolder() const { return folder_; }

private:
  void answerSignIn(const AuthenticateCallback& onDone);
  void answerAchievements(const AchievementsCallback& onLoaded);

  std::filesystem::path folder_;
  bool authenticated_ = false;
  LocalUser user_;
  // The picture read by a sign-in answered in the last service(); delivered by the next one.
  std::optional<Texture> arrivingImage_;
  std::vector<AuthenticateCallback> signIns_;
  std::vector<AchievementsCallback> achievementLoads_;
};

}  // namespace nm
