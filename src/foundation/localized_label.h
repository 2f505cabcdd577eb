#pragma once
// Shows the translation of a label from the localization table: the label's own object name is the text
// name, looked up under scene 0; the element of the stored language choice is shown (Chinese, element 0,
// unless "Language" is 1). A name absent from the table keeps the text the scene data gave the label.

#include <string_view>

#include "platform/core/component.h"

namespace nm {

class LocalizedLabel : public Component {
public:
  // Whether the table names a label of this object name, so that a scene builder knows to attach one.
  static bool isLocalized(std::string_view objectName);

  void awake() override;
};

}  // namespace nm
