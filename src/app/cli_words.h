#pragma once
// The command line's own words in the language --lang chooses, else the stored option "Language".

#include <optional>
#include <string_view>

#include "app/app_options.h"
#include "foundation/localization.h"

namespace nm::app {

namespace detail {
inline std::optional<Language>& wordsLanguage() {
  static std::optional<Language> chosen;
  return chosen;
}
}  // namespace detail

// Every command calls this first, so that --lang also holds for words printed before the store opens.
inline void chooseWords(const AppOptions& options) {
  auto& chosen = detail::wordsLanguage();
  if (options.lang.empty()) chosen.reset();
  else chosen = options.lang == "en" ? Language::English : Language::Chinese;
}

inline bool speaksEnglish() { return detail::wordsLanguage().value_or(selectedLanguage()) == Language::English; }

inline std::string_view say(std::string_view english, std::string_view chinese) {
  return speaksEnglish() ? english : chinese;
}

// For words built from pieces: say() as a string.
inline std::string sayText(std::string_view english, std::string_view chinese) {
  return std::string(say(english, chinese));
}

}  // namespace nm::app
