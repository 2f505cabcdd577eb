/*
 * Turns address text into a host and port, taking from the base whatever the text leaves out. The
 * stored setting goes through the same parser and falls back to the defaults when it is empty or
 * malformed.
 */
#include "platform/net/connection_settings.h"

#include <charconv>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm::net {

std::optional<ConnectionSettings> parseServerAddress(std::string_view text, ConnectionSettings base) {
  const auto colon = text.rfind(':');
  // Without a colon the position is npos, and substr then takes the whole text as the host.
  std::string_view host = text.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view portText = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The end check refuses trailing characters, as in "80x". An empty port, as in "host:", fails
    // in from_chars, and 0 or 70000 fails the range test before the value is narrowed to 16 bits.
    if (error != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535) {
      return std::nullopt;
    }
    base.port = static_cast<std::uint16_t>(value);
  }
  if (!host.empty()) base.host = std::string(host);
  if (base.host.empty()) return std::nullopt;
  return base;
}

ConnectionSettings storedConnectionSettings() {
  const std::string text = Prefs::getString(kServerAddressKey);
  if (text.empty()) return {};
  if (auto parsed = parseServerAddress(text)) return *parsed;
  logError("stored server address \"" + text + "\" is not host[:port]; using the local service");
  return {};
}

}  // namespace nm::net
