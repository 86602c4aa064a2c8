/*
 * Checks how the text of a service address is split into scheme, host, port and path prefix, and
 * which hosts count as loopback. Parse() is fed two tables: addresses it must take, compared field
 * by field, and ones it must refuse with an empty result and a stated reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/orvel/OrvelServiceAddress.h"

namespace services {
namespace {

TEST(OrvelServiceAddressTest, TakesHostsPortsAndPrefixes) {
  struct Case {
    std::string text;
    bool secure;
    std::string host;
    int port;
    std::string prefix;
    bool loopback;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, "", true},
      {"https://scores.example/api/", true, "scores.example", 443, "/api", false},
      {"http://localhost/v", false, "localhost", 80, "/v", true},
      {"https://[::1]:65535", true, "::1", 65535, "", true},
      {"http://127.200.3.4:1", false, "127.200.3.4", 1, "", true},
      {"http://128.0.0.1", false, "128.0.0.1", 80, "", false},
      {"https://127.0.0.1.example", true, "127.0.0.1.example", 443, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = OrvelServiceAddress::Parse(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->secure, c.secure);
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
    EXPECT_EQ(parsed->pathPrefix, c.prefix);
    EXPECT_EQ(parsed->isLoopback(), c.loopback);
  }
}

TEST(OrvelServiceAddressTest, RefusesWhatIsNotAnAddressWithoutThrowing) {
  // 65536 is one above the highest port taken in the test above, and 0 is refused too.
  const std::vector<std::string> refused = {
      "http://127.0.0.1:99999999999",  // a port far out of range
      "http://127.0.0.1:65536",
      "http://127.0.0.1:0",
      "http://127.0.0.1:",
      "http://127.0.0.1:8o",
      "http://" + std::string(20000, 'a'),  // too long for anything
      "http://" + std::string(300, 'a') + ".example",
      "http://[::1",
      "http://[zz]:80",
      "http://[::1]x",
      "http://:80",
      "http://",
      "https:///path",
      "http://user@host",
      "http://host?q",
      "http://a b",
      "ftp://host",
      "host:80",
      "",
  };
  for (const std::string& text : refused) {
    // Cut to 80 characters, because one of the texts is over 20000 long.
    SCOPED_TRACE(text.substr(0, 80));
    std::string why;
    EXPECT_FALSE(OrvelServiceAddress::Parse(text, &why).has_value());
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace services
