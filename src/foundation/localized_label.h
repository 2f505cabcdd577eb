#pragma once
// Shows the translation of a label from the localization table: the label's own object name is the text
// name, looked up under scene 0; element 0 (Chinese) is shown. A name absent from the table keeps the
// text the scene data gave the label.

#include "platform/core/component.h"

namespace nm {

class LocalizedLabel : public Component {
public:
  void awake() override;
};

}  // namespace nm
