#pragma once
// The player's identity for online play: signed in or not, the user name, and the user's picture as a
// shown image and as PNG bytes for the other phone. SignIn and ForceSignIn start the platform's sign-in of
// the local user; its answer reaches SignInCallback on the main thread, from the social service's frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace nm {

class Image;
class Text;

class PlayServicesSystem : public Component {
public:
  // Scene data.
  Handle<Text> userNameText;
  Handle<Image> userImage;

  // Unset until a sign-in has given them.
  std::optional<std::string> userName;
  std::optional<std::vector<std::uint8_t>> playerTextureByte;
  bool isUserAuth = false;

  void SignIn();
  void ForceSignIn();
  void WheelSuccess() {}
  void SignInCallback(bool success);
  // Waits a frame at a time until the platform has the user's picture, then stores and shows it.
  Routine LoadImage();

  void update() override;
  // "SignIn", "ForceSignIn", "WheelSuccess".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void startSignIn();
};

}  // namespace nm
