#include "foundation/localized_label.h"

#include "foundation/localization.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace nm {

void LocalizedLabel::awake() {
  Text* label = getComponent<Text>();
  if (!label) return;
  const auto* translations = LocalizationLookup::Instance().find(gameObject().name(), 0);
  if (translations && !translations->empty()) label->setText(translations->front());
}

}  // namespace nm
