#pragma once
// The localization table ("UILanguageTextConfig") and its lookup. The JSON member names are the record
// field names, spelled as the table spells them.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"

namespace nm {

struct LocalizationDataModel {
  std::string TextName;
  std::vector<std::string> TextLanguage;  // 0 Chinese, 1 English
};

struct LocalizationScenceDataModel {
  std::string ScenceName;
  std::vector<LocalizationDataModel> Data;
};

struct JsonLocalizationModel {
  std::vector<LocalizationScenceDataModel> AllData;
};

// The stored option that chooses the element of a translations array shown.
inline constexpr std::string_view kLanguageKey = "Language";
enum class Language { Chinese = 0, English = 1 };
// The stored choice; Chinese when missing or unknown.
Language selectedLanguage();
// The element of the chosen language, or element 0 when the array has none for it; null for an empty array.
const std::string* translationOf(const std::vector<std::string>& translations);

// The chosen language's text of a table entry from any of its scenes; `fallback` when the table lacks it.
std::string localized(std::string_view textName, std::string_view fallback = {});
// A table pattern with its "{0}", "{1}", ... replaced by the arguments in order; a placeholder without an
// argument stays as written.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

// Parses the table's text. A text that is not valid JSON, or that lacks a member, is logged with the
// table's name and the member's path and gives an empty table.
JsonLocalizationModel parseLocalizationTable(std::string_view text, std::string_view tableName);

// The lookup built once from "UILanguageTextConfig" through the asset cache.
class LocalizationLookup : public Singleton<LocalizationLookup> {
public:
  static constexpr std::string_view kTablePath = "UILanguageTextConfig";

  // The translations of a text in a scene (by position in the table), or null.
  const std::vector<std::string>* find(std::string_view textName, int sceneNumber) const;
  // The translations of a text in the first scene that names it, or null.
  const std::vector<std::string>* findAny(std::string_view textName) const;

  // Builds the maps from a parsed table: the first occurrence of a name in a scene wins.
  void build(const JsonLocalizationModel& table);

  static void resetForTests() { resetInstance(); }

private:
  friend class Singleton<LocalizationLookup>;
  LocalizationLookup();

  std::vector<std::map<std::string, std::vector<std::string>, std::less<>>> scenes_;
};

}  // namespace nm
