#include "services/http/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, AddressesTakenApart) {
  struct Case {
    const char *text;
    bool schemeOptional;
    bool ok;
    const char *scheme, *userInfo, *host;
    int port;
    const char *rest;
  };
  const Case cases[] = {
      {"http://example.org/a/b?c=d#e", false, true, "http", "", "example.org", -1, "/a/b?c=d#e"},
      {"HTTPS://Example.org", false, true, "https", "", "Example.org", -1, ""},
      {"https://user:pw@shop.example.org:8443?x", false, true, "https", "user:pw", "shop.example.org", 8443, "?x"},
      {"http://a@b@host.org/", false, true, "http", "a@b", "host.org", -1, "/"},
      {"http://[::1]:65535/x", false, true, "http", "", "[::1]", 65535, "/x"},
      {"http://[::ffff:127.0.0.1]#top", false, true, "http", "", "[::ffff:127.0.0.1]", -1, "#top"},
      {"http://host.org./", false, true, "http", "", "host.org.", -1, "/"},
      {"127.0.0.1:81/path", true, true, "http", "", "127.0.0.1", 81, "/path"},
      {"127.0.0.1:81/path", false, false, "", "", "", -1, ""},
      // No host, in all its spellings.
      {"http://@/", false, false, "", "", "", -1, ""},
      {"http://", false, false, "", "", "", -1, ""},
      {"https:///nohost", false, false, "", "", "", -1, ""},
      {"http://user@", false, false, "", "", "", -1, ""},
      {"http://:80/", false, false, "", "", "", -1, ""},
      {"http://[]/", false, false, "", "", "", -1, ""},
      {"", true, false, "", "", "", -1, ""},
      {"/relative", true, false, "", "", "", -1, ""},
      // Hosts and ports that are not.
      {"http://ex ample.org/", false, false, "", "", "", -1, ""},
      {"http://a..b/", false, false, "", "", "", -1, ""},
      {"http://.a/", false, false, "", "", "", -1, ""},
      {"http://exa%6dple.org/", false, false, "", "", "", -1, ""},
      {"http://host:0/", false, false, "", "", "", -1, ""},
      {"http://host:65536/", false, false, "", "", "", -1, ""},
      {"http://host:/", false, false, "", "", "", -1, ""},
      {"http://host:8o/", false, false, "", "", "", -1, ""},
      {"http://[::1/", false, false, "", "", "", -1, ""},
      {"http://[::1]x/", false, false, "", "", "", -1, ""},
      {"http://[zz]/", false, false, "", "", "", -1, ""},
      {"http://host/\x01", false, false, "", "", "", -1, ""},
      // Other schemes.
      {"ftp://host/", true, false, "", "", "", -1, ""},
      {"javascript:alert(1)", false, false, "", "", "", -1, ""},
      {"file:///etc/passwd", true, false, "", "", "", -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    WebAddress a;
    ASSERT_EQ(a.parse(c.text, c.schemeOptional), c.ok);
    EXPECT_EQ(a.scheme, c.scheme);
    EXPECT_EQ(a.userInfo, c.userInfo);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.rest, c.rest);
  }
}

TEST(WebAddressTest, LogFormLeavesOutTheUserPart) {
  WebAddress a;
  ASSERT_TRUE(a.parse("https://me:secret@host.org:8080/p?q"));
  EXPECT_EQ(a.withoutUserInfo(), "https://host.org:8080/p?q");
  EXPECT_EQ(a.text(), "https://me:secret@host.org:8080/p?q");
  ASSERT_TRUE(a.parse("host.org/x", true));
  EXPECT_EQ(a.text(), "http://host.org/x");
}

} // namespace
