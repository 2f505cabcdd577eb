#pragma once
// The game's texts from the localization table, in the chosen language.

#include <initializer_list>
#include <string>
#include <string_view>

namespace nm {

// The chosen language's text of a table entry from any of its scenes; `fallback` when the table lacks it.
std::string localized(std::string_view textName, std::string_view fallback = {});
// A table pattern with its "{0}", "{1}", ... replaced by the arguments in order; a placeholder without an
// argument stays as written.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace nm
