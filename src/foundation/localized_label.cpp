/*
 * Reads the language choice only in awake, and leaves the object alone when it has no Text, no
 * table entry or an empty translations array.
 */
#include "foundation/localized_label.h"

#include "foundation/localization.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace nm {

bool LocalizedLabel::isLocalized(std::string_view objectName) {
  return LocalizationLookup::Instance().find(objectName, 0) != nullptr;
}

void LocalizedLabel::awake() {
  Text* label = getComponent<Text>();
  if (!label) return;
  const auto* translations = LocalizationLookup::Instance().find(gameObject().name(), 0);
  if (!translations) return;
  if (const std::string* shown = translationOf(*translations)) label->setText(*shown);
}

}  // namespace nm
