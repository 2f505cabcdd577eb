#pragma once
// The command line's own words in the language the stored option "Language" (or --lang) chooses.

#include <string_view>

#include "foundation/localization.h"

namespace nm::app {

inline std::string_view say(std::string_view english, std::string_view chinese) {
  return selectedLanguage() == Language::English ? english : chinese;
}

}  // namespace nm::app
