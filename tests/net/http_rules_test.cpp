/*
 * Checks the rules the HTTP client applies before and during a transfer, with no network involved.
 * The tests cover how a URL splits into host, port and path, which URLs are refused, how a path
 * becomes a request target and which hosts the allow-list admits. They also cover the fixed header
 * lines, the accepted statuses, and how percentages and chunk ends are counted. Each test feeds
 * literal inputs to one function or helper object and compares exact results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/net/http_recipe.h"
#include "rules/net/http_url.h"

namespace ylcs {
namespace {

TEST(HttpUrl, SplitsHostPortAndPath) {
  // Each row gives a URL with the host, port and path expected from it; the path comes back
  // without its leading "/", and a missing or empty path is "".
  const struct {
    const char* url;
    const char* host;
    std::uint16_t port;
    const char* path;
  } cases[] = {
      {"http://server:8080/a/b.txt", "server", 8080, "a/b.txt"},
      {"http://server", "server", 80, ""},
      {"http://server/", "server", 80, ""},
      {"HTTP://server/x?y=1&z=2", "server", 80, "x?y=1&z=2"},
      // The port reads like _wtoi: leading digits, nothing readable is 0, which means 80.
      {"http://server:81x/p", "server", 81, "p"},
      {"http://server:/p", "server", 80, "p"},
      {"http://server:abc/p", "server", 80, "p"},
      // Cut to 16 bits: 65536 + 8080 reaches 8080, -1 reaches 65535.
      {"http://server:73616/p", "server", 8080, "p"},
      {"http://server:-1/p", "server", 65535, "p"},
      // Only the first seven characters are skipped, whatever they are.
      {"xxxxxxxserver/p", "server", 80, "p"},
      {"http://a.b-c_d:1/p//q", "a.b-c_d", 1, "p//q"},
  };
  for (const auto& c : cases) {
    const auto target = SplitHttpUrl(c.url);
    ASSERT_TRUE(target.has_value()) << c.url;
    EXPECT_EQ(*target, (HttpTarget{c.host, c.port, c.path})) << c.url;
  }
}

// None of these yields a target: an empty or missing host, another scheme, user information, a
// space or a "?" in the host part, or a bracketed address.
TEST(HttpUrl, RefusesWhatCannotBeRequested) {
  for (const char* url :
       {"", "http://", "http:/", "http:///path", "http://:8080/p", "https://server/p", "http://user@server/p",
        "http://ser ver/p", "http://server?q/p", "http://[::1]:80/"}) {
    EXPECT_FALSE(SplitHttpUrl(url).has_value()) << url;
  }
  // The host part (port included) had 259 characters of room, the path 511.
  EXPECT_TRUE(SplitHttpUrl("http://" + std::string(259, 'h') + "/" + std::string(511, 'p')).has_value());
  // One character over each limit is refused: 260 host characters, 250 plus ":123456789" (also
  // 260), or 512 path characters.
  EXPECT_FALSE(SplitHttpUrl("http://" + std::string(260, 'h') + "/p").has_value());
  EXPECT_FALSE(SplitHttpUrl("http://" + std::string(250, 'h') + ":123456789/p").has_value());
  EXPECT_FALSE(SplitHttpUrl("http://h/" + std::string(512, 'p')).has_value());
}

TEST(HttpUrl, SchemeCheckIgnoresCase) {
  EXPECT_TRUE(HasHttpScheme("http://x"));
  EXPECT_TRUE(HasHttpScheme("HTTP://x"));
  EXPECT_TRUE(HasHttpScheme("hTtP://"));
  EXPECT_FALSE(HasHttpScheme("https://x"));
  EXPECT_FALSE(HasHttpScheme("http:/x"));
  EXPECT_FALSE(HasHttpScheme(" http://x"));
}

// The target always starts with "/"; "?", "&" and an existing "%20" pass unchanged, while spaces,
// CR, LF and each non-ASCII byte become uppercase %XX escapes.
TEST(HttpUrl, RequestTargetEscapesWhatCannotStandOnTheRequestLine) {
  EXPECT_EQ(RequestTarget(""), "/");
  EXPECT_EQ(RequestTarget("a/b.txt?x=1&y=%20"), "/a/b.txt?x=1&y=%20");
  EXPECT_EQ(RequestTarget("a b"), "/a%20b");
  EXPECT_EQ(RequestTarget("x\r\nHost: evil"), "/x%0D%0AHost:%20evil");
  EXPECT_EQ(RequestTarget("云"), "/%E4%BA%91");
  // A "#" would start a fragment, which is never sent: the rest of the path would be lost.
  EXPECT_EQ(RequestTarget("a#b"), "/a%23b");
}

// A host matches when it equals a domain or ends in "." plus that domain, regardless of case and
// port.
TEST(HttpUrl, AllowsOnlyPortalHosts) {
  const std::vector<std::string> domains = {"kelvo.example", "127.0.0.1", "localhost"};
  for (const char* url :
       {"http://kelvo.example/a.exe", "http://dl.kelvo.example/a.exe", "http://a.b.kelvo.example:8080/a.exe",
        "HTTP://DL.Kelvo.Example/a.exe", "http://127.0.0.1:18731/download/x", "http://localhost"}) {
    EXPECT_TRUE(IsUrlOnDomains(url, domains)) << url;
  }
  for (const char* url : {// A portal domain in the path or the query is no portal host.
                          "http://evil.test/kelvo.example/a.exe", "http://evil.test/a.exe?from=kelvo.example",
                          "http://evil.test/x#dl.kelvo.example",
                          // Look-alike hosts.
                          "http://kelvo.example.evil.test/a.exe", "http://evilkelvo.example/a.exe",
                          "http://kelvo.example@evil.test/a.exe", "http://evil.test:80@kelvo.example/",
                          // Other schemes and broken URLs.
                          "https://kelvo.example/a.exe", "ftp://kelvo.example/a.exe", "kelvo.example", ""}) {
    EXPECT_FALSE(IsUrlOnDomains(url, domains)) << url;
  }
  // An empty list, or one holding only "", admits no host.
  EXPECT_FALSE(IsUrlOnDomains("http://kelvo.example/", {}));
  EXPECT_FALSE(IsUrlOnDomains("http://x/", {""}));
}

// The blank after "zh-cn" belongs to the first header line and must be kept byte for byte.
TEST(HttpRecipe, HeaderBlockKeepsItsBlankBeforeTheFirstLineEnd) {
  EXPECT_EQ(ExtraHeaderLines(),
            (std::vector<std::string>{"Accept-Language: zh-cn ",
                                      "Content-Type: application/x-www-form-urlencoded"}));
  // Only statuses 200 to 299 are accepted.
  for (const long status : {200L, 204L, 206L, 299L}) EXPECT_TRUE(IsStatusAccepted(status)) << status;
  for (const long status : {0L, 100L, 199L, 300L, 302L, 304L, 400L, 403L, 404L, 407L, 500L, 502L, 503L})
    EXPECT_FALSE(IsStatusAccepted(status)) << status;
}

// The percentage is received * 100 / total in integer division, capped at 100: 1 of 3 gives 33, 5
// of 3 gives 100, and an empty total counts as complete.
TEST(HttpRecipe, PercentIsIntegerDivisionAndToldOnlyWhenItChanges) {
  EXPECT_EQ(TransferPercent(0, 0), 100);
  EXPECT_EQ(TransferPercent(1, 3), 33);
  EXPECT_EQ(TransferPercent(2, 3), 66);
  EXPECT_EQ(TransferPercent(5, 3), 100);
  // Far beyond what 32 bits of received * 100 could hold.
  EXPECT_EQ(TransferPercent(std::uint64_t{3} << 32, std::uint64_t{4} << 32), 75);

  // With a total of 1000 and steps of 4, the first call tells 0, 12 bytes tell 1 (1.2 rounded
  // down), and so on: 251 calls tell each of the 101 percentages once.
  PercentChanges changes(1000);
  std::vector<int> told;
  for (std::uint64_t received = 0; received <= 1000; received += 4) {
    if (const auto p = changes.After(received)) told.push_back(*p);
  }
  ASSERT_EQ(told.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(told[static_cast<std::size_t>(i)], i);
  // The same count again tells nothing, since the percentage has not changed.
  EXPECT_FALSE(changes.After(1000).has_value());
}

TEST(HttpRecipe, TellsTheEndOfEachChunkHoweverTheBodyArrives) {
  std::vector<std::uint64_t> ends;
  // With chunks of 4, the first 2 bytes end no chunk; the next 9 bring the count to 11, passing
  // the ends at 4 and 8 in one call; an empty piece changes nothing.
  ChunkEnds chunks(4, [&](std::uint64_t end) { ends.push_back(end); });
  chunks.Add(2);
  chunks.Add(9);  // two chunks end inside one piece
  chunks.Add(0);
  EXPECT_EQ(ends, (std::vector<std::uint64_t>{4, 8}));
  // Finish tells the shorter last chunk, ending at 11; a second Finish tells nothing.
  chunks.Finish();
  EXPECT_EQ(ends, (std::vector<std::uint64_t>{4, 8, 11}));
  chunks.Finish();
  EXPECT_EQ(ends.size(), 3u);

  std::vector<std::uint64_t> whole;
  ChunkEnds exact(4, [&](std::uint64_t end) { whole.push_back(end); });
  // Eight bytes end exactly on a chunk boundary, so Finish has nothing left to tell.
  exact.Add(8);
  exact.Finish();  // no shorter last chunk to tell
  EXPECT_EQ(whole, (std::vector<std::uint64_t>{4, 8}));
}

}  // namespace
}  // namespace ylcs
