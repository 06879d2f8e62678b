// The HTTP requests against real peers on loopback.

#include "platform/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>

#include "loopback_proxy.h"
#include "platform/server_config.h"
#include "raw_http_server.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using testing::HttpAnswer;
using testing::HttpAnswerWithLength;
using testing::RawHttpServer;
using testing::ReadWholeFile;
using testing::SendAll;

// A server that gives every request the same answer.
RawHttpServer::Answer Always(std::string answer) {
  // Each connection gets the same raw bytes, whatever it asked; the request text is ignored.
  return [answer = std::move(answer)](int fd, const std::string&) { SendAll(fd, answer); };
}

// The exact bytes of a GET: only Host, User-Agent and the two recipe lines, with the blank after
// "zh-cn", closed by an empty line. Comparing whole requests against this shows that no other
// header is sent.
std::string ExpectedRequest(const std::string& target, const std::string& host) {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nUser-Agent: RUD\r\n"
         "Accept-Language: zh-cn \r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n"
         "\r\n";
}

TEST(Http, SendsTheRecipeRequestToTheSplitHostPortAndPath) {
  RawHttpServer server(Always(HttpAnswerWithLength(200, "ok")));
  const std::string port = std::to_string(server.port());

  EXPECT_EQ(HttpGetText(server.Url("/a/b.txt"), UrlCheck::Any), "ok");
  // No "/" after the host asks for the root.
  EXPECT_EQ(HttpGetText("http://127.0.0.1:" + port, UrlCheck::Any), "ok");
  // The port is read like _wtoi and cut to 16 bits.
  EXPECT_EQ(HttpGetText("http://127.0.0.1:" + port + "junk/c", UrlCheck::Any), "ok");
  // Adding 65536 wraps back to the same 16-bit port, so this reaches the same server; for port
  // 40000, ":105536" reads as 40000.
  EXPECT_EQ(HttpGetText("http://127.0.0.1:" + std::to_string(server.port() + 65536) + "/d", UrlCheck::Any),
            "ok");
  // Text that may not stand on a request line is escaped, never sent raw.
  EXPECT_EQ(HttpGetText(server.Url("/e f\r\nX: y"), UrlCheck::Any), "ok");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 5u);
  // The Host header is rebuilt from the split host and port, so even the "junk" and wrapped-port
  // requests carry the plain port number.
  const std::string host = "127.0.0.1:" + port;
  EXPECT_EQ(requests[0], ExpectedRequest("/a/b.txt", host));
  EXPECT_EQ(requests[1], ExpectedRequest("/", host));
  // From "junk/c" only the port's leading digits count, and the path is "c".
  EXPECT_EQ(requests[2], ExpectedRequest("/c", host));
  EXPECT_EQ(requests[3], ExpectedRequest("/d", host));
  EXPECT_EQ(requests[4], ExpectedRequest("/e%20f%0D%0AX:%20y", host));
}

TEST(Http, PingChecksTheSchemeAndDoesNotNeedABody) {
  // The 404 announces a chunked body and sends none of it, yet the ping succeeds: any status
  // counts as an answer, and the body is never awaited.
  RawHttpServer server(Always(HttpAnswer("HTTP/1.1 404 Not Found", "Transfer-Encoding: chunked\r\n", "")));
  const std::string rest = server.host() + "/active.htm?tag=t&count=1";

  EXPECT_TRUE(HttpPing("HTTP://" + rest));
  EXPECT_TRUE(HttpPing("http://" + rest));
  EXPECT_EQ(server.connections(), 2);
  EXPECT_EQ(server.requests()[0], ExpectedRequest("/active.htm?tag=t&count=1", server.host()));

  // Other schemes fail before any connection is made.
  EXPECT_FALSE(HttpPing("https://" + rest));
  EXPECT_FALSE(HttpPing("ftp://" + rest));
  EXPECT_FALSE(HttpPing(rest));
  // The count stays at 2: the three refused addresses, one of them with no scheme at all, opened
  // no connection.
  EXPECT_EQ(server.connections(), 2);
}

TEST(Http, PingFailsWithoutAnAnswer) {
  // A peer that reads the request and closes without a word.
  RawHttpServer silent([](int, const std::string&) {});
  // The peer accepted the connection, so it is counted, but with no status line the ping fails.
  EXPECT_FALSE(HttpPing(silent.Url("/x")));
  EXPECT_EQ(silent.connections(), 1);

  // The port of a server destroyed when the lambda returns, so nothing is expected to listen
  // there.
  const int closed_port = [] {
    RawHttpServer gone(Always(""));
    return gone.port();
  }();
  EXPECT_FALSE(HttpPing("http://127.0.0.1:" + std::to_string(closed_port) + "/x"));
}

// One transfer case: the label, the raw answer, the expected return value and what the file must
// hold afterwards.
struct FileCase {
  const char* name;
  std::string answer;
  bool result;
  std::string file;  // the file's content afterwards
};

TEST(Http, FileTransferChecksStatusLengthAndCompleteness) {
  const std::string body(3000, 'b');
  // The file holds "old" before each case. A refused status, a chunked body or a body without a
  // length leaves it untouched, so writing starts only after an accepted status with a known
  // length. A body cut short keeps the bytes that arrived and still returns false.
  const FileCase cases[] = {
      {"200 complete", HttpAnswerWithLength(200, body), true, body},
      {"206 is a success", HttpAnswerWithLength(206, body), true, body},
      {"empty body", HttpAnswerWithLength(200, ""), true, ""},
      {"404 refused, file untouched", HttpAnswerWithLength(404, "not here"), false, "old"},
      // An error page with a complete body is still no content.
      {"500 refused", HttpAnswerWithLength(500, "server error page"), false, "old"},
      {"403 refused", HttpAnswerWithLength(403, "forbidden"), false, "old"},
      {"a redirect without a Location refused", HttpAnswerWithLength(302, "moved"), false, "old"},
      {"chunked without length refused",
       HttpAnswer("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"), false,
       "old"},
      {"no length, body until close, refused", HttpAnswer("HTTP/1.1 200 OK", "Connection: close\r\n", "abc"),
       false, "old"},
      {"short body leaves the partial file",
       HttpAnswer("HTTP/1.1 200 OK", "Content-Length: 1000\r\n", std::string(600, 's')), false,
       std::string(600, 's')},
  };
  testing::TempHome home;
  const std::string path = home.path() + "/file.bin";
  for (const auto& c : cases) {
    RawHttpServer server(Always(c.answer));
    testing::WriteWholeFile(path, "old");
    EXPECT_EQ(HttpGetFile(server.Url("/f"), path, FileFetch{}), c.result) << c.name;
    EXPECT_EQ(ReadWholeFile(path), c.file) << c.name;
    // Exactly one connection per case: a refused or short transfer is not retried.
    EXPECT_EQ(server.connections(), 1) << c.name;
  }
}

TEST(Http, FileTransferFailsWhenTheFileCannotBeOpened) {
  RawHttpServer server(Always(HttpAnswerWithLength(200, "x")));
  testing::TempHome home;
  // No missing folder on the way to the file is made, so the transfer fails.
  EXPECT_FALSE(HttpGetFile(server.Url("/f"), home.path() + "/missing/folder/file", FileFetch{}));
}

// A file that will be run is made by the transfer: a link or a file already at its path (planted
// by another) is neither followed nor overwritten, and no request is sent for it to fail later.
TEST(Http, FileTransferMadeAnewRefusesALinkOrAFileInTheWay) {
  RawHttpServer server(Always(HttpAnswerWithLength(200, "installer")));
  testing::TempHome home;
  const std::string path = home.path() + "/Game.exe";
  const std::string target = home.path() + "/target";
  FileFetch fetch;
  // With create_new the transfer must create the file itself and refuses any entry already at the
  // path.
  fetch.create_new = true;

  testing::WriteWholeFile(target, "kept");
  // A link to an existing file is refused, and the target keeps its content.
  std::filesystem::create_symlink(target, path);
  EXPECT_FALSE(HttpGetFile(server.Url("/f"), path, fetch));
  EXPECT_EQ(ReadWholeFile(target), "kept");
  std::filesystem::remove(path);
  // A dangling link is refused, and nothing appears where it points.
  std::filesystem::create_symlink(home.path() + "/dangling", path);
  EXPECT_FALSE(HttpGetFile(server.Url("/f"), path, fetch));
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/dangling"));
  std::filesystem::remove(path);
  // A plain file already there is refused too and keeps its bytes.
  testing::WriteWholeFile(path, "there before");
  EXPECT_FALSE(HttpGetFile(server.Url("/f"), path, fetch));
  EXPECT_EQ(ReadWholeFile(path), "there before");

  std::filesystem::remove(path);
  EXPECT_TRUE(HttpGetFile(server.Url("/f"), path, fetch));
  EXPECT_EQ(ReadWholeFile(path), "installer");
  // The new file is readable and writable by its owner alone, with no execute bit and no access
  // for group or others.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Http, SmallFileComesWholeAndAsItIs) {
  // Thirteen bytes holding a zero byte and CR LF, so the result shows whether the body is kept raw
  // or cut like text.
  const std::string bytes("sig\0nature\r\n", 13);
  const struct {
    const char* name;
    std::string answer;
    std::optional<std::string> body;
  } cases[] = {
      {"whole, zero bytes and line breaks kept", HttpAnswerWithLength(200, bytes), bytes},
      {"at the limit", HttpAnswerWithLength(200, std::string(100, 's')), std::string(100, 's')},
      {"over the limit", HttpAnswerWithLength(200, std::string(101, 's')), std::nullopt},
      {"empty", HttpAnswerWithLength(200, ""), std::string()},
      {"404", HttpAnswerWithLength(404, "not found"), std::nullopt},
      {"short body", HttpAnswer("HTTP/1.1 200 OK", "Content-Length: 10\r\n", "abc"), std::nullopt},
      {"no length", HttpAnswer("HTTP/1.1 200 OK", "Connection: close\r\n", "abc"), std::nullopt},
  };
  for (const auto& c : cases) {
    RawHttpServer server(Always(c.answer));
    // With a limit of 100 bytes, exactly 100 pass and 101 fail. Unlike HttpGetText, a short body
    // yields nothing and a zero byte is kept.
    EXPECT_EQ(HttpGetBytes(server.Url("/f.minisig"), UrlCheck::Any, 100), c.body) << c.name;
  }
}

TEST(Http, ProgressAfterEachChunkOnlyWhenThePercentageChanges) {
  const std::string body(5200, 'p');
  RawHttpServer server(Always(HttpAnswerWithLength(200, body)));
  testing::TempHome home;
  const std::string path = home.path() + "/file.bin";

  const auto percentages = [&](std::size_t chunk) {
    std::vector<int> told;
    FileFetch fetch;
    fetch.chunk_size = chunk;
    fetch.progress = [&](int percent) { told.push_back(percent); };
    EXPECT_TRUE(HttpGetFile(server.Url("/f"), path, fetch));
    EXPECT_EQ(ReadWholeFile(path), body);
    return told;
  };
  // Percentages follow each written chunk as received * 100 / 5200 in integer division. With
  // 512-byte chunks, 512 bytes give 51200 / 5200 = 9, then 19 after 1024, up to 98 after 5120, and
  // 100 after the last 80 bytes. With 1024-byte chunks, 1024 bytes give 19 and 4096 give 78.
  EXPECT_EQ(percentages(512), (std::vector<int>{9, 19, 29, 39, 49, 59, 68, 78, 88, 98, 100}));
  EXPECT_EQ(percentages(1024), (std::vector<int>{19, 39, 59, 78, 98, 100}));
  // 10400 chunks of one byte, yet each percentage once.
  const auto fine = percentages(1);
  // The first byte already tells 0 (100 / 5200 rounds down), and each later change is told once,
  // up to 100.
  ASSERT_EQ(fine.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(fine[static_cast<std::size_t>(i)], i);

  RawHttpServer empty(Always(HttpAnswerWithLength(200, "")));
  std::vector<int> told;
  FileFetch fetch;
  fetch.progress = [&](int percent) { told.push_back(percent); };
  EXPECT_TRUE(HttpGetFile(empty.Url("/f"), path, fetch));
  // An empty body tells only 100, since nothing received of nothing counts as complete.
  EXPECT_EQ(told, std::vector<int>{100});
}

// Text is limited to 1023 bytes: 1023 pass, 1024 fail. The text ends at the first zero byte, and a
// short body yields what arrived. A chunked body or a refused status yields nothing.
TEST(Http, TextBodyMustBeShorterThan1024Bytes) {
  const std::string text1023(1023, 't');
  const struct {
    const char* name;
    std::string answer;
    std::optional<std::string> text;
  } cases[] = {
      {"1023 bytes", HttpAnswerWithLength(200, text1023), text1023},
      {"1024 bytes", HttpAnswerWithLength(200, text1023 + "t"), std::nullopt},
      {"utf-8", HttpAnswerWithLength(200, "1|2099-1-1|云岭传说|||"), "1|2099-1-1|云岭传说|||"},
      {"cut at a zero byte", HttpAnswerWithLength(200, std::string("ab\0cd", 5)), "ab"},
      {"500", HttpAnswerWithLength(500, "oops"), std::nullopt},
      {"404", HttpAnswerWithLength(404, "nope"), std::nullopt},
      {"chunked", HttpAnswer("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n", "2\r\nhi\r\n0\r\n\r\n"),
       std::nullopt},
      {"short body gives what arrived", HttpAnswer("HTTP/1.1 200 OK", "Content-Length: 10\r\n", "abc"),
       "abc"},
  };
  for (const auto& c : cases) {
    RawHttpServer server(Always(c.answer));
    EXPECT_EQ(HttpGetText(server.Url("/notice/ylcskelvo.txt"), UrlCheck::Any), c.text) << c.name;
  }
}

TEST(Http, AllowListLooksAtTheHostOnly) {
  const auto& domains = GetServerConfig().portal_domains;
  ASSERT_NE(std::find(domains.begin(), domains.end(), "127.0.0.1"), domains.end());
  ASSERT_EQ(std::find(domains.begin(), domains.end(), "127.0.0.2"), domains.end());
  RawHttpServer portal(Always(HttpAnswerWithLength(200, "x")));
  RawHttpServer other(Always(HttpAnswerWithLength(200, "x")), "127.0.0.2");
  testing::TempHome home;
  const std::string path = home.path() + "/file.bin";
  FileFetch checked;
  checked.url_check = UrlCheck::PortalHostsOnly;

  EXPECT_TRUE(HttpGetFile(portal.Url("/a.exe"), path, checked));
  EXPECT_TRUE(HttpGetText(portal.Url("/t"), UrlCheck::PortalHostsOnly).has_value());
  // The portal domain in the path or query does not make another host a portal host.
  EXPECT_FALSE(HttpGetFile(other.Url("/127.0.0.1/a.exe"), path, checked));
  EXPECT_FALSE(HttpGetFile(other.Url("/a.exe?mirror=127.0.0.1"), path, checked));
  EXPECT_FALSE(HttpGetText(other.Url("/127.0.0.1/t"), UrlCheck::PortalHostsOnly).has_value());
  // No connection reached the other host: each refusal was decided from the host alone, before
  // connecting.
  EXPECT_EQ(other.connections(), 0);
  // Without the check the same host is reached: the refusal came before the network.
  EXPECT_TRUE(HttpGetFile(other.Url("/127.0.0.1/a.exe"), path, FileFetch{}));
  EXPECT_EQ(other.connections(), 1);
}

// A server whose answer depends on the request line: the path asked for, mapped to an answer; a
// path it does not know gets 404.
RawHttpServer::Answer ByPath(std::vector<std::pair<std::string, std::string>> answers) {
  // A request matches only a whole path, since "GET", the path and a space must start it: "/final"
  // does not answer "/finalx". Paths are tried in order, and anything unknown gets 404.
  return [answers = std::move(answers)](int fd, const std::string& request) {
    for (const auto& [path, answer] : answers) {
      if (request.starts_with("GET " + path + " ")) {
        SendAll(fd, answer);
        return;
      }
    }
    SendAll(fd, HttpAnswerWithLength(404, "unknown"));
  };
}

// A 302 carrying the Location and a five-byte body, with the connection closed afterwards.
std::string Redirect(const std::string& location) {
  return HttpAnswer("HTTP/1.1 302 Found",
                    "Location: " + location + "\r\nContent-Length: 5\r\nConnection: close\r\n", "moved");
}

TEST(Http, FollowsRedirectsToHttpAndCheckedTransfersOnlyToPortalHosts) {
  // 127.0.0.1 is a portal host, 127.0.0.2 is not (see AllowListLooksAtTheHostOnly).
  RawHttpServer other(ByPath({{"/final", HttpAnswerWithLength(200, "elsewhere")}}), "127.0.0.2");
  RawHttpServer portal(ByPath({{"/final", HttpAnswerWithLength(200, "content")}}));
  // The starting server redirects to a relative path, to each of the other two hosts, to an https
  // address and to itself.
  RawHttpServer start(ByPath({
      {"/relative", Redirect("/final")},
      {"/to-portal", Redirect(portal.Url("/final"))},
      {"/to-other", Redirect(other.Url("/final"))},
      {"/to-https", Redirect("https://" + portal.host() + "/final")},
      {"/loop", Redirect("/loop")},
      {"/final", HttpAnswerWithLength(200, "here")},
  }));
  const struct {
    const char* path;
    UrlCheck check;
    std::optional<std::string> content;  // nothing: the transfer fails and the file stays "old"
  } cases[] = {
      {"/relative", UrlCheck::Any, "here"},
      {"/relative", UrlCheck::PortalHostsOnly, "here"},
      {"/to-portal", UrlCheck::PortalHostsOnly, "content"},
      {"/to-other", UrlCheck::Any, "elsewhere"},
      // The final host of a checked transfer must pass the check too.
      {"/to-other", UrlCheck::PortalHostsOnly, std::nullopt},
      {"/to-https", UrlCheck::Any, std::nullopt},
      {"/loop", UrlCheck::Any, std::nullopt},
  };
  testing::TempHome home;
  const std::string path = home.path() + "/file.bin";
  // Each case runs HttpGetFile and then HttpGetText on the same URL, so a reachable final host is
  // asked twice per case.
  for (const auto& c : cases) {
    const std::string url = start.Url(c.path);
    const std::string label = std::string(c.path) + (c.check == UrlCheck::Any ? " any" : " checked");
    testing::WriteWholeFile(path, "old");
    FileFetch fetch;
    fetch.url_check = c.check;
    // Both calls must agree: success with the same content, or failure with "old" left in the
    // file.
    EXPECT_EQ(HttpGetFile(url, path, fetch), c.content.has_value()) << label;
    EXPECT_EQ(ReadWholeFile(path), c.content.value_or("old")) << label;
    EXPECT_EQ(HttpGetText(url, c.check), c.content) << label;
  }
  // The refused redirect never reached the other host; only the unchecked ones did.
  EXPECT_EQ(other.connections(), 2);
  // A loop ends after a limited number of hops.
  EXPECT_LT(start.connections(), 40);
}

TEST(Http, ThroughAProxyTheRequestIsForwardedAndAProxyErrorIsNoContent) {
  RawHttpServer origin(ByPath({{"/a/b.txt", HttpAnswerWithLength(200, "ok")},
                               {"/big.exe", HttpAnswerWithLength(200, std::string(3000, 'x'))},
                               {"/active.htm?tag=t&count=1", HttpAnswerWithLength(200, "")}}));
  const int closed_port = [] {
    RawHttpServer gone(Always(""));
    return gone.port();
  }();
  testing::LoopbackProxy proxy;
  testing::ProxyEnvironment environment(proxy.Address());
  testing::TempHome home;
  const std::string path = home.path() + "/file.bin";

  // From here each request goes through the proxy, as its request count shows. The allow-list
  // still passes because it looks at the origin's host in the URL.
  EXPECT_EQ(HttpGetText(origin.Url("/a/b.txt"), UrlCheck::PortalHostsOnly), "ok");
  EXPECT_TRUE(HttpGetFile(origin.Url("/big.exe"), path, FileFetch{}));
  EXPECT_EQ(ReadWholeFile(path), std::string(3000, 'x'));
  EXPECT_TRUE(HttpPing(origin.Url("/active.htm?tag=t&count=1")));

  // The proxy was asked with the whole address and the origin with its path, the recipe intact.
  const auto asked = proxy.requests();
  ASSERT_EQ(asked.size(), 3u);
  // The proxy gets the absolute URL on the request line; the origin gets only the path, with its
  // own Host header.
  EXPECT_TRUE(asked[0].starts_with("GET " + origin.Url("/a/b.txt") + " HTTP/1.1\r\n")) << asked[0];
  EXPECT_NE(asked[0].find("\r\nUser-Agent: RUD\r\n"), std::string::npos) << asked[0];
  const auto received = origin.requests();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_TRUE(received[0].starts_with("GET /a/b.txt HTTP/1.1\r\nHost: " + origin.host() + "\r\n"))
      << received[0];
  EXPECT_NE(
      received[0].find("Accept-Language: zh-cn \r\nContent-Type: application/x-www-form-urlencoded\r\n"),
      std::string::npos)
      << received[0];
  EXPECT_TRUE(received[2].starts_with("GET /active.htm?tag=t&count=1 HTTP/1.1\r\n")) << received[2];

  // The proxy's own error page is neither saved nor shown.
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed_port) + "/big.exe";
  testing::WriteWholeFile(path, "old");
  EXPECT_FALSE(HttpGetFile(unreachable, path, FileFetch{}));
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(HttpGetText(unreachable, UrlCheck::Any), std::nullopt);
  // Both failing calls still went to the proxy, taking its count from 3 to 5, so the failure came
  // from the proxy's answer, not from the client.
  EXPECT_EQ(proxy.requests().size(), 5u);
}

// A peer that announces a huge body and keeps sending, or stalls after the first bytes; either way
// it notes when the client has closed the connection.
class EndlessBody {
 public:
  // Announces 4000000000 bytes. It then either sends 64 KiB blocks until a send fails, or sends
  // one block and reads until the client closes. Either way closed_ is fulfilled once the client
  // has gone.
  explicit EndlessBody(bool stall)
      : server_([this, stall](int fd, const std::string&) {
          SendAll(fd, HttpAnswer("HTTP/1.1 200 OK", "Content-Length: 4000000000\r\n", ""));
          const std::string block(65536, 'e');
          if (stall) {
            SendAll(fd, block);
            char c = 0;
            while (::recv(fd, &c, 1, 0) > 0) {
            }
          } else {
            while (SendAll(fd, block)) {
            }
          }
          closed_.set_value();
        }) {}
  std::string Url() const { return server_.Url("/big.exe"); }
  bool WaitUntilClientClosed() {
    // A promise's future can be taken only once, so this may be called once per peer.
    return closed_.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }

 private:
  // Declared before server_, so it is built first and destroyed last: the server's handler may
  // fulfil it until server_ is gone.
  std::promise<void> closed_;
  testing::RawHttpServer server_;
};

void CancelInTheMiddle(bool stall) {
  EndlessBody peer(stall);
  testing::TempHome home;
  const std::string path = home.path() + "/big.exe";
  TransferHandles handles;
  // Fulfilled on the first progress call from the transfer's thread. first and
  // held_during_transfer are read only after transfer.get(), which orders those writes before the
  // reads.
  std::promise<void> first_progress;
  bool held_during_transfer = false;
  bool first = true;
  FileFetch fetch;
  fetch.chunk_size = 1024;
  fetch.handles = &handles;
  fetch.progress = [&](int) {
    if (!first) return;
    first = false;
    // Whether the handles hold anything while the transfer runs, seen from inside it.
    held_during_transfer = handles.HoldsAny();
    first_progress.set_value();
  };
  auto transfer = std::async(std::launch::async, [&] { return HttpGetFile(peer.Url(), path, fetch); });
  const bool progressed =
      first_progress.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Cancelling before the ASSERT means the running transfer is told to stop, even when no progress
  // came within the wait, before the function can return.
  handles.Cancel();
  ASSERT_TRUE(progressed);

  // A hang here (the transfer never noticing the cancel) fails the test instead of blocking it.
  ASSERT_EQ(transfer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // A cancelled transfer reports failure and leaves the handles empty.
  EXPECT_FALSE(transfer.get());
  EXPECT_TRUE(held_during_transfer);
  EXPECT_FALSE(handles.HoldsAny());
  EXPECT_TRUE(peer.WaitUntilClientClosed());
  const auto size = std::filesystem::file_size(path);
  // At least the first 1024-byte chunk was written before the cancel, far less than the announced
  // length.
  EXPECT_GE(size, 1024u);
  EXPECT_LT(size, 4000000000u);

  // The cancel holds for later transfers through the same handles.
  EXPECT_FALSE(HttpGetFile(peer.Url(), path, fetch));
}

// The peer keeps sending, so the cancel must end a transfer whose reads keep succeeding.
TEST(Http, CancelEndsAFlowingTransfer) { CancelInTheMiddle(/*stall=*/false); }

// The peer stops after one block, so the cancel must end a read that would otherwise wait.
TEST(Http, CancelEndsAStalledTransfer) { CancelInTheMiddle(/*stall=*/true); }

}  // namespace
}  // namespace ylcs
