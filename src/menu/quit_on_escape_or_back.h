#pragma once
// The back key (Escape, the phone's back key). When it goes down: the last pressable of the dialogs'
// close buttons is pressed, else the last pressable of the screens' back buttons, else the quit
// confirmation is shown. Without a quit confirmation in the scene data it quits at once.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"

namespace nm {

class QuitOnEscapeOrBack : public Component {
public:
  // Scene data.
  std::vector<Handle<Button>> dialogCloses;
  std::vector<Handle<Button>> screenBacks;
  Handle<GameObject> quitConfirm;

  void update() override;
};

}  // namespace nm
