/*
 * Queues sign-in and achievement requests and answers them in service(), reading the profile
 * folder at that moment. Each call first hands over a waiting picture, then answers sign-ins, then
 * achievement loads, so a load queued ahead of a sign-in in the same frame still sees its outcome.
 */
#include "platform/social/social_service.h"

#include <exception>
#include <utility>

#include "platform/core/log.h"

namespace nm {
namespace {

template <typename Callback, typename... Args>
void invokeLogged(const char* what, const Callback& callback, Args&&... args) {
  if (!callback) return;
  try {
    callback(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    logError(std::string("social: ") + what + " callback failed: " + e.what());
  } catch (...) {
    logError(std::string("social: ") + what + " callback failed");
  }
}

}  // namespace

SocialService::SocialService(std::filesystem::path profileFolder) : folder_(std::move(profileFolder)) {}

void SocialService::authenticate(AuthenticateCallback onDone) { signIns_.push_back(std::move(onDone)); }

void SocialService::loadAchievements(AchievementsCallback onLoaded) {
  achievementLoads_.push_back(std::move(onLoaded));
}

void SocialService::service() {
  if (arrivingImage_) {
    user_.image = std::move(arrivingImage_);
    // A moved-from optional still holds a value, so without the reset an emptied picture would be
    // delivered on the next call.
    arrivingImage_.reset();
  }
  // Requests made by the callbacks below are answered by the next service().
  const std::vector<AuthenticateCallback> signIns = std::exchange(signIns_, {});
  // Taking the queues out first also keeps the loops valid when a callback adds a request.
  const std::vector<AchievementsCallback> loads = std::exchange(achievementLoads_, {});
  for (const AuthenticateCallback& onDone : signIns) answerSignIn(onDone);
  for (const AchievementsCallback& onLoaded : loads) answerAchievements(onLoaded);
}

void SocialService::answerSignIn(const AuthenticateCallback& onDone) {
  std::optional<std::string> name = readProfileName(folder_);
  if (!name) {
    logError("social: sign-in failed, no user in the profile folder " + folder_.string());
    authenticated_ = false;
    user_ = {};
    // An earlier sign-in answered in this same service() may have left a picture here, which must
    // not reach a signed-out user.
    arrivingImage_.reset();
  } else {
    authenticated_ = true;
    // Read before the name is moved from; until delivery user_.image keeps any earlier picture.
    arrivingImage_ = readProfilePicture(folder_, *name);
    user_.userName = std::move(*name);
    logInfo("social: signed in as \"" + user_.userName + "\"");
  }
  invokeLogged("sign-in", onDone, authenticated_);
}

void SocialService::answerAchievements(const AchievementsCallback& onLoaded) {
  std::vector<Achievement> list;
  if (authenticated_) {
    list = readAchievements(folder_);
  } else {
    logWarning("social: achievements requested while not signed in");
  }
  invokeLogged("achievements", onLoaded, std::as_const(list));
}

}  // namespace nm
