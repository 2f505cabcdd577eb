/*
 * Checks how text of the form host[:port] becomes connection settings, first in the parser and
 * then through the stored preference that feeds it. A missing part takes its default, while a
 * malformed port rejects the whole text.
 */
#include "platform/net/connection_settings.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm::net {
namespace {

TEST(ConnectionSettings, ParsesServerAddresses) {
  struct Case {
    const char* text;
    bool valid;
    std::string host;
    std::uint16_t port;
  };
  // A port must be a whole number from 1 to 65535: 0, 65536, "12ab" and nothing after the colon
  // fail. An absent host means loopback.
  const std::vector<Case> cases = {
      {"example.org", true, "example.org", kDefaultPort},
      {"10.0.0.2:9000", true, "10.0.0.2", 9000},
      {":9001", true, "127.0.0.1", 9001},
      {"", true, "127.0.0.1", kDefaultPort},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12ab", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto parsed = parseServerAddress(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    // A rejected text has no result to dereference.
    if (!c.valid) continue;
    EXPECT_EQ(parsed->host, c.host) << c.text;
    EXPECT_EQ(parsed->port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace nm::net

namespace nm::net {
namespace {

TEST(ConnectionSettings, StoredAddressWinsOverTheDefaultUnlessMalformed) {
  ScopedPrefs prefs;
  EXPECT_EQ(storedConnectionSettings().host, "127.0.0.1");
  Prefs::setString(kServerAddressKey, "rooms.example:9000");
  EXPECT_EQ(storedConnectionSettings().host, "rooms.example");
  EXPECT_EQ(storedConnectionSettings().port, 9000);
  LogCapture log;
  // 99999 is out of range, so the stored value is passed over with an error and the default port
  // is used.
  Prefs::setString(kServerAddressKey, "host:99999");
  EXPECT_EQ(storedConnectionSettings().port, kDefaultPort);
  EXPECT_TRUE(log.containsError("is not host[:port]"));
}

}  // namespace
}  // namespace nm::net
