/*
 * Looks up a label's translation and writes it into the Text on the same object, leaving that text
 * alone when the component, the entry or its translations are missing.
 */
#include "foundation/localized_label.h"

#include "foundation/localization.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace nm {

// Searches scene 0, as refresh does when textName is empty.
bool LocalizedLabel::isLocalized(std::string_view objectName) {
  return LocalizationLookup::Instance().find(objectName, 0) != nullptr;
}

void LocalizedLabel::refresh() {
  Text* label = getComponent<Text>();
  if (!label) return;
  const LocalizationLookup& table = LocalizationLookup::Instance();
  const auto* translations = textName.empty() ? table.find(gameObject().name(), 0) : table.findAny(textName);
  if (!translations) return;
  if (const std::string* shown = translationOf(*translations)) label->setText(*shown);
}

void LocalizedLabel::awake() { refresh(); }

void LocalizedLabel::onEnable() { refresh(); }

}  // namespace nm
