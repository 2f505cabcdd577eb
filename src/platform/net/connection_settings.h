#pragma once
// Where a client finds the room service.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/protocol.h"

namespace nm::net {

struct ConnectionSettings {
  std::string host = "127.0.0.1";  // a local service unless stored settings or the command line say otherwise
  std::uint16_t port = kDefaultPort;
};

// Parses "host", "host:port" or ":port" over `base`; empty when the text is not such an address.
std::optional<ConnectionSettings> parseServerAddress(std::string_view text, ConnectionSettings base = {});

// The stored setting that names the room service ("host:port"); absent means the local default.
inline constexpr std::string_view kServerAddressKey = "ServerAddress";

// The address stored under kServerAddressKey in the installed stored settings, else the default. A
// stored text that is not an address is logged and ignored.
ConnectionSettings storedConnectionSettings();

}  // namespace nm::net
