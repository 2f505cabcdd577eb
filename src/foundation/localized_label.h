#pragma once
// Shows the translation of a label from the localization table in the stored language choice (Chinese,
// element 0, unless "Language" is 1). The text name is `textName`, or the label's own object name when
// that is empty; the object name is looked up under scene 0, a given text name in any scene. A name absent
// from the table keeps the text the scene data gave the label. The text is set again each time the label
// is shown, so a language chosen meanwhile shows at once.

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace nm {

class LocalizedLabel : public Component {
public:
  // Scene data; empty for the object's name.
  std::string textName;

  // Whether the table names a label of this object name, so that a scene builder knows to attach one.
  static bool isLocalized(std::string_view objectName);

  // Sets the text of the label on this object from the table now.
  void refresh();

  void awake() override;
  void onEnable() override;
};

}  // namespace nm
