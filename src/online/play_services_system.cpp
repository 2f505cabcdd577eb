/*
 * Runs the sign-in and passes on its results. Both sign-in entries lead through startSignIn to
 * SignInCallback, which stores the name, sets isUserAuth and starts LoadImage to wait for the
 * picture. update writes the name to its label each frame, so the label follows userName without a
 * separate notification.
 */
#include "online/play_services_system.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/png_codec.h"
#include "platform/render/sprite.h"
#include "platform/social/social_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nm {

void PlayServicesSystem::SignIn() { startSignIn(); }

void PlayServicesSystem::ForceSignIn() { startSignIn(); }

void PlayServicesSystem::startSignIn() {
  // The answer may come after this component is gone; the handle then gives null and the answer is
  // dropped.
  const Handle<PlayServicesSystem> self(*this);
  SocialSystem::of(engine()).authenticate([self](bool success) {
    if (PlayServicesSystem* live = self.get()) live->SignInCallback(success);
  });
}

void PlayServicesSystem::SignInCallback(bool success) {
  if (!success) {
    // Only the flag is cleared; a name and picture from an earlier sign-in stay.
    isUserAuth = false;
    return;
  }
  SocialService& social = SocialSystem::of(engine());
  userName = social.localUser().userName;
  isUserAuth = true;
  social.loadAchievements([](const std::vector<Achievement>& list) {
    if (list.empty()) {
      logInfo("Error: no achievements found");
    } else {
      logInfo("Got " + std::to_string(list.size()) + " achievements");
    }
  });
  startRoutine(LoadImage());
}

Routine PlayServicesSystem::LoadImage() {
  while (!SocialSystem::of(engine()).localUser().image) {
    logInfo("IMAGE NOT FOUND");
    // Gives the frame back; without it the loop would hold the main thread while waiting.
    co_await NextFrame{};
  }
  // The sprite shares ownership of this texture, so it lives on after the routine ends.
  auto picture = std::make_shared<const Texture>(*SocialSystem::of(engine()).localUser().image);
  playerTextureByte = encodePng(*picture);
  if (Image* shown = userImage.get()) {
    shown->gameObject().setActive(true);
    shown->setSprite(std::make_shared<const Sprite>(Sprite{.name = picture->name, .texture = picture}));
  }
}

void PlayServicesSystem::update() {
  // An unset name is not the empty string: the label then shows no text.
  if (userName && userName->empty()) return;
  if (Text* label = userNameText.get()) label->setText(userName.value_or(std::string()));
}

bool PlayServicesSystem::callOperation(std::string_view name, const OperationArg&) {
  if (name == "SignIn") {
    SignIn();
  } else if (name == "ForceSignIn") {
    ForceSignIn();
  } else if (name == "WheelSuccess") {
    WheelSuccess();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm
