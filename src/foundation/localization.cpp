/*
 * Turns the JSON text of the localization table into records and then into one name map per scene,
 * from which texts are looked up. The lookup's constructor loads, parses and builds; after that
 * find, findAny and localized just read the maps. translationOf reads the language from the
 * preferences on each call, so a changed choice counts from the next lookup. A missing or
 * malformed table is logged and leaves no scenes, and lookups then give null or the fallback.
 */
#include "foundation/localization.h"

#include <nlohmann/json.hpp>

#include "foundation/assets_manager.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

namespace {

using Json = nlohmann::json;

// Thrown while reading the table; names the member that was missing or of the wrong type.
struct MemberError {
  // A path from the root, such as ".AllData[0].Data[2].TextName", for the log line.
  std::string path;
};

// Returns a reference into the parsed document, so root must stay alive while it is used. at is
// the path of object, extended by name for the error.
const Json& member(const Json& object, const char* name, const std::string& at) {
  if (!object.is_object() || !object.contains(name)) throw MemberError{at + "." + name};
  return object.at(name);
}

std::string stringMember(const Json& object, const char* name, const std::string& at) {
  const Json& v = member(object, name, at);
  if (!v.is_string()) throw MemberError{at + "." + name};
  return v.get<std::string>();
}

const Json& arrayMember(const Json& object, const char* name, const std::string& at) {
  const Json& v = member(object, name, at);
  if (!v.is_array()) throw MemberError{at + "." + name};
  return v;
}

}  // namespace

Language selectedLanguage() {
  return Prefs::getInt(kLanguageKey, 0) == 1 ? Language::English : Language::Chinese;
}

// The pointer leads into the argument, which must outlive it. With one translation and English
// chosen, index 1 is out of range and element 0 is returned.
const std::string* translationOf(const std::vector<std::string>& translations) {
  if (translations.empty()) return nullptr;
  const auto chosen = static_cast<std::size_t>(selectedLanguage());
  return chosen < translations.size() ? &translations[chosen] : &translations.front();
}

JsonLocalizationModel parseLocalizationTable(std::string_view text, std::string_view tableName) {
  // With false as the third argument a syntax error gives a discarded value instead of an
  // exception.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    logError("localization table \"" + std::string(tableName) + "\" is not valid JSON; it loads as empty");
    return {};
  }
  JsonLocalizationModel table;
  try {
    const Json& allData = arrayMember(root, "AllData", "");
    for (std::size_t s = 0; s < allData.size(); ++s) {
      const std::string at = ".AllData[" + std::to_string(s) + "]";
      LocalizationScenceDataModel scene;
      scene.ScenceName = stringMember(allData[s], "ScenceName", at);
      const Json& data = arrayMember(allData[s], "Data", at);
      for (std::size_t d = 0; d < data.size(); ++d) {
        const std::string dataAt = at + ".Data[" + std::to_string(d) + "]";
        LocalizationDataModel entry;
        entry.TextName = stringMember(data[d], "TextName", dataAt);
        const Json& languages = arrayMember(data[d], "TextLanguage", dataAt);
        for (std::size_t l = 0; l < languages.size(); ++l) {
          if (!languages[l].is_string()) throw MemberError{dataAt + ".TextLanguage[" + std::to_string(l) + "]"};
          entry.TextLanguage.push_back(languages[l].get<std::string>());
        }
        scene.Data.push_back(std::move(entry));
      }
      table.AllData.push_back(std::move(scene));
    }
  } catch (const MemberError& e) {
    logError("localization table \"" + std::string(tableName) + "\" lacks the member " + e.path +
             " (or it has the wrong type); it loads as empty");
    // Entries read before the error are dropped as well, so a table loads whole or empty.
    return {};
  }
  return table;
}

LocalizationLookup::LocalizationLookup() {
  const Asset asset = AssetsManager::Instance().GetAsset(kTablePath);
  if (!asset.text) {
    logError("localization table \"" + std::string(kTablePath) + "\" is missing; labels keep their scene texts");
    return;
  }
  build(parseLocalizationTable(asset.text->text, kTablePath));
}

// A scene without entries gets a map too, as find takes the position in scenes_ for the scene
// number. Clearing invalidates the pointers that find and findAny returned before.
void LocalizationLookup::build(const JsonLocalizationModel& table) {
  scenes_.clear();
  for (const LocalizationScenceDataModel& scene : table.AllData) {
    auto& names = scenes_.emplace_back();
    for (const LocalizationDataModel& entry : scene.Data) names.try_emplace(entry.TextName, entry.TextLanguage);
  }
}

const std::vector<std::string>* LocalizationLookup::findAny(std::string_view textName) const {
  for (const auto& names : scenes_) {
    if (auto it = names.find(textName); it != names.end()) return &it->second;
  }
  return nullptr;
}

// Falls back both for an unknown name and for an entry with no translations; a translation that is
// an empty string is returned as it is.
std::string localized(std::string_view textName, std::string_view fallback) {
  const auto* translations = LocalizationLookup::Instance().findAny(textName);
  const std::string* shown = translations ? translationOf(*translations) : nullptr;
  return shown ? *shown : std::string(fallback);
}

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (index < args.size()) {
        // "{0}/{1}" with 3 and 5 gives "3/5". Skipping 2 here and 1 in the loop passes the
        // placeholder; the inserted text is not searched for placeholders itself.
        out += *(args.begin() + static_cast<std::ptrdiff_t>(index));
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

const std::vector<std::string>* LocalizationLookup::find(std::string_view textName, int sceneNumber) const {
  if (sceneNumber < 0 || static_cast<std::size_t>(sceneNumber) >= scenes_.size()) return nullptr;
  const auto& names = scenes_[static_cast<std::size_t>(sceneNumber)];
  auto it = names.find(textName);
  return it == names.end() ? nullptr : &it->second;
}

}  // namespace nm
