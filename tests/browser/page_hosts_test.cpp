#include "rules/browser/page_hosts.h"

#include <gtest/gtest.h>

namespace ylcs {
namespace {

// A portal on kelvo.example, its client service on a host of its own, the login page on a port
// of loopback and the game hall on yet another host.
CommandSources Sources() {
  return CommandSourcesOf({"Kelvo.Example", "", "localhost"}, "svc.test:18731", "127.0.0.1:8080",
                          "https://hall.test/index.html");
}

TEST(PageHosts, HostIsReadAsTheEngineWritesAddresses) {
  const struct {
    const char* address;
    const char* host;  // nullptr: no host
  } cases[] = {
      {"http://kelvo.example/client_login.html", "kelvo.example"},
      {"HTTPS://WWW.Kelvo.Example:443/a?b#c", "www.kelvo.example"},
      {"http://kelvo.example./", "kelvo.example"},
      {"http://127.0.0.1:18731", "127.0.0.1"},
      {"http://[::1]:8080/x", "[::1]"},
      // Credentials are no part of the host, whatever they look like.
      {"http://kelvo.example@evil.test/", "evil.test"},
      {"http://kelvo.example:80@evil.test/", "evil.test"},
      {"http://a@b@evil.test/", "evil.test"},
      // Path, query and fragment end the host.
      {"http://evil.test/kelvo.example", "evil.test"},
      {"http://evil.test?kelvo.example", "evil.test"},
      {"http://evil.test#@kelvo.example", "evil.test"},
      {"http://evil.test\\@kelvo.example/", "evil.test"},
      // Another scheme, no host, or no host name.
      {"file:///home/kelvo.example/page.html", nullptr},
      {"about:blank", nullptr},
      {"data:text/html,<a href=http://kelvo.example/>", nullptr},
      {"app://loadgame|a|b", nullptr},
      {"javascript:location='http://kelvo.example/'", nullptr},
      {"null", nullptr},
      {"http:kelvo.example", nullptr},
      {"http://", nullptr},
      {"http://:80/", nullptr},
      {"http://kelvo.example:8o/", nullptr},
      {"http://kel vo.example/", nullptr},
      {"http://kelvo%2eexample/", nullptr},
      {"http://[::1/", nullptr},
      {"http://[::1]x/", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto host = PageHost(c.address);
    if (c.host == nullptr) {
      EXPECT_FALSE(host.has_value()) << c.address << " gave " << host.value_or("");
    } else {
      EXPECT_EQ(host.value_or("(none)"), c.host) << c.address;
    }
  }
}

TEST(PageHosts, OnlyPortalAndConfiguredHostsGiveCommands) {
  const CommandSources sources = Sources();
  for (const char* address :
       {"http://kelvo.example/client_login.html", "https://kelvo.example/", "http://www.kelvo.example/x",
        "http://a.b.KELVO.example:8080/", "http://localhost:9/", "http://svc.test/webgame.htm",
        // The configured hosts count on any port: the host is what is checked.
        "http://svc.test:1/", "http://127.0.0.1/", "https://hall.test/games/fengyun.htm"}) {
    EXPECT_TRUE(IsCommandSourcePage(address, sources)) << address;
  }
  for (const char* address :
       {// Look-alikes and hosts around the configured ones.
        "http://kelvo.example.evil.test/", "http://evilkelvo.example/", "http://xkelvo.example/",
        "http://sub.svc.test/", "http://www.hall.test/", "http://127.0.0.2/", "http://127.0.0.1.evil.test/",
        // A configured host named only in the path, the credentials or the fragment.
        "http://evil.test/kelvo.example", "http://kelvo.example@evil.test/", "http://evil.test/#svc.test",
        // Pages without a host of their own.
        "file:///kelvo.example/x.html", "about:blank", "data:text/html,x", "null", ""}) {
    EXPECT_FALSE(IsCommandSourcePage(address, sources)) << address;
  }
  // An empty domain in the list stands for nothing.
  EXPECT_EQ(sources.portal_domains, (std::vector<std::string>{"kelvo.example", "localhost"}));
  EXPECT_FALSE(IsCommandSourcePage("http://kelvo.example/", CommandSources{}));
}

TEST(PageHosts, AFrameCountsOnlyInsidePortalFramesAllTheWayUp) {
  const CommandSources sources = Sources();
  const struct {
    FrameReport frame;
    bool commands;
  } cases[] = {
      {{"http://kelvo.example/client_login.html", "http://kelvo.example", {}}, true},
      {{"http://www.kelvo.example/pay.html", "http://www.kelvo.example", {"http://kelvo.example"}}, true},
      {{"http://svc.test/a.html", "http://svc.test", {"http://www.kelvo.example", "https://hall.test"}},
       true},
      // An advertisement's frame inside the portal's page.
      {{"http://ads.test/banner.html", "http://ads.test", {"http://kelvo.example"}}, false},
      // A portal frame inside another site's page, at any depth.
      {{"http://kelvo.example/a.html", "http://kelvo.example", {"http://evil.test"}}, false},
      {{"http://kelvo.example/a.html",
        "http://kelvo.example",
        {"http://kelvo.example", "http://evil.test", "http://kelvo.example"}},
       false},
      // A sandboxed frame's parents have no origin to show.
      {{"http://kelvo.example/a.html", "null", {"null"}}, false},
      // An "about:" frame is the page of the frame that made it.
      {{"about:blank", "http://kelvo.example", {"http://kelvo.example"}}, true},
      {{"about:srcdoc", "http://kelvo.example", {"http://kelvo.example"}}, true},
      {{"about:blank", "http://ads.test", {"http://ads.test", "http://kelvo.example"}}, false},
      {{"about:blank", "null", {"http://kelvo.example"}}, false},
      // Only "about:" frames borrow their origin: a page's own address decides.
      {{"http://evil.test/", "http://kelvo.example", {}}, false},
      {{"data:text/html,x", "http://kelvo.example", {"http://kelvo.example"}}, false},
      {{"", "", {}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCommandFrame(c.frame, sources), c.commands)
        << c.frame.address << " (" << c.frame.origin << ") in " << c.frame.ancestor_origins.size();
  }
}

TEST(PageHosts, OnlyWebAddressesLeaveForTheDesktop) {
  for (const char* address : {"http://www.kelvo.example/", "HTTPS://kelvo.example/news?id=1#top",
                              "http://云岭.example/", "http://user@host.test/a b"}) {
    EXPECT_TRUE(IsWebAddress(address)) << address;
  }
  for (const char* address :
       {"file:///usr/bin/xterm", "file:///home/me/Downloads/game.desktop", "smb://host/share/x.exe",
        "ftp://host/x", "javascript:alert(1)", "data:text/html,x", "apt:evil", "app://entergame|x",
        "mailto:a@b.test", "/usr/bin/xterm", "www.kelvo.example", "http:/x", "http://", "http://@/",
        "http://:80/", "http://host.test/\n--x", ""}) {
    EXPECT_FALSE(IsWebAddress(address)) << address;
  }
}

}  // namespace
}  // namespace ylcs
