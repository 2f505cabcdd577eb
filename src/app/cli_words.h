#pragma once
// The command line's own words in the language --lang chooses, else the stored option "Language".

#include <optional>
#include <string>
#include <utility>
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

// For tools whose output is read by the game team, not the player: the economy simulator.
inline void chooseEnglishWords() { detail::wordsLanguage() = Language::English; }

inline bool speaksEnglish() { return detail::wordsLanguage().value_or(selectedLanguage()) == Language::English; }

inline std::string_view say(std::string_view english, std::string_view chinese) {
  return speaksEnglish() ? english : chinese;
}

// A results row's label, a garage category or a wheel prize's kind as the command line prints it; the JSON
// and the commands' arguments keep the English word.
inline std::string_view sayLabel(std::string_view label) {
  static constexpr std::pair<std::string_view, std::string_view> kChinese[] = {
      {"points", "分数"},
      {"distance", "距离"},
      {"near misses", "擦肩而过"},
      {"high speed", "高速"},
      {"oncoming lanes", "逆行"},
      {"distance coins", "距离金币"},
      {"near-miss coins", "擦肩金币"},
      {"high-speed coins", "高速金币"},
      {"oncoming coins", "逆行金币"},
      {"coins", "金币"},
      {"tokens", "代币"},
      {"paint", "车漆"},
      {"sticker", "车贴"},
      {"wheel", "轮毂"},
      {"upgrade", "升级"},
      {"caliper", "卡钳"},
      {"camber", "外倾"},
      {"suspension", "悬挂"},
  };
  if (speaksEnglish()) return label;
  for (const auto& [english, chinese] : kChinese) {
    if (english == label) return chinese;
  }
  return label;
}

// For words built from pieces: say() as a string.
inline std::string sayText(std::string_view english, std::string_view chinese) {
  return std::string(say(english, chinese));
}

}  // namespace nm::app
