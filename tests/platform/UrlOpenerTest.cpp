#include "runtime/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AddressCase {
  std::string url;
  bool isWebAddress;
};

const AddressCase kAddresses[] = {
    {"http://example.com", true},
    {"https://example.com/", true},
    {"https://www.example.com/games/play?id=3&x=y#top", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"http://localhost:8080/path", true},
    {"http://127.0.0.1", true},
    {"http://[::1]:80/", true},
    {"http://user:secret@example.com/", true},
    {"https://example.com/a%20b", true},
    {"", false},
    {"example.com", false},
    {"www.example.com", false},
    {"ftp://example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"data:text/html,hi", false},
    {"mailto:someone@example.com", false},
    {"xdg-open", false},
    {"-http://example.com", false},
    {" http://example.com", false},
    {"http:/example.com", false},
    {"http://", false},
    {"https://", false},
    {"http:///path", false},
    {"http://?q=1", false},
    {"http://#frag", false},
    {"http://user@", false},
    {"http://:80", false},
    {"http://...", false},
    {"http://[::1", false},
    {"http://exa mple.com", false},
    {"http://example.com/a b", false},
    {"http://example.com/\tx", false},
    {"http://example.com/\nx", false},
    {"http://example.com/\r\nSet-Cookie:x", false},
    {std::string("http://example.com/\0x", 21), false},
    {"http://example.com/\x7f", false},
    {"http://exa\\mple.com", false},
    {"http://exa\"mple.com", false},
};

class UrlOpenerTest : public testing::TestWithParam<AddressCase> {};

TEST_P(UrlOpenerTest, OpensOnlyWebAddresses) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(rt::UrlOpener::isWebAddress(c.url), c.isWebAddress) << '"' << c.url << '"';
  rt::RecordingUrlOpener opener;
  EXPECT_EQ(opener.open(c.url), c.isWebAddress);
  EXPECT_EQ(opener.opened(),
            c.isWebAddress ? std::vector<std::string>{c.url} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, UrlOpenerTest, testing::ValuesIn(kAddresses));

TEST(RecordingUrlOpenerTest, RemembersEveryOpenedPageInOrder) {
  rt::RecordingUrlOpener opener;
  EXPECT_TRUE(opener.open("https://example.com/a"));
  EXPECT_FALSE(opener.open("file:///tmp"));
  EXPECT_TRUE(opener.open("https://example.com/a"));
  EXPECT_TRUE(opener.open("http://example.org"));
  EXPECT_EQ(opener.opened(),
            (std::vector<std::string>{"https://example.com/a", "https://example.com/a",
                                      "http://example.org"}));
}

TEST(SystemUrlOpenerTest, RefusesWhatIsNotAWebAddressWithoutAskingTheDesktop) {
  rt::SystemUrlOpener opener;
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_FALSE(opener.open("javascript:alert(1)"));
}

}  // namespace
