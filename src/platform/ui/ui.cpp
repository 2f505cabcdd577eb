/*
 * Decides whether a widget is shown and lets code press buttons by name. Pressing and listing pick
 * buttons through the same helper, so both agree on what is pressable at a given moment.
 */
#include "platform/ui/ui.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

namespace {

// An object may carry several buttons; the first pressable one stands for it.
Button* pressableButtonOn(const GameObject& object) {
  for (Button* button : object.getComponents<Button>()) {
    if (button->pressable()) return button;
  }
  return nullptr;
}

}  // namespace

bool isShown(const Component& widget) {
  if (!widget.isActiveAndEnabled()) return false;
  // Climbs from the widget's own object to the root; one disabled canvas on the way is enough to
  // hide it.
  for (const Transform* t = &widget.transform(); t; t = t->parent()) {
    for (const Canvas* canvas : t->gameObject().getComponents<Canvas>()) {
      if (!canvas->enabled()) return false;
    }
  }
  return true;
}

bool pressButton(Engine& engine, std::string_view nameOrPath) {
  std::vector<Button*> found;
  // A slash marks a path, which is resolved to a single object; a plain name is compared with all
  // objects, so namesakes can be counted.
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (GameObject* object = engine.find(nameOrPath)) {
      if (Button* button = pressableButtonOn(*object)) found.push_back(button);
    }
  } else {
    for (GameObject* object : engine.allObjects()) {
      if (object->name() != nameOrPath) continue;
      if (Button* button = pressableButtonOn(*object)) found.push_back(button);
    }
  }
  if (found.empty()) {
    logError("no pressable button on an object named \"" + std::string(nameOrPath) + "\"");
    return false;
  }
  if (found.size() > 1) {
    logWarning(std::to_string(found.size()) + " pressable buttons are named \"" + std::string(nameOrPath) +
               "\"; pressing the first");
  }
  return found.front()->press();
}

std::vector<std::string> pressableButtons(const Engine& engine) {
  std::vector<std::string> names;
  for (GameObject* object : engine.allObjects()) {
    if (pressableButtonOn(*object)) names.push_back(object->name());
  }
  return names;
}

}  // namespace nm
