// Who may command the launcher, end to end: its login child (and its game list child) shows a
// portal page served on 127.0.0.1 (a portal domain) that holds, or moves on to, pages of 127.0.0.2
// (another host). Only the portal's own frames log in or enter a game; a frame of the other host,
// or the other host's page in the window, issuing the same command by link, form or script leaves
// the login or the list as it was.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include "desktop_driver.h"
#include "process_driver.h"
#include "raw_http_server.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;
using namespace std::chrono_literals;

constexpr const char* kLoginText = "S3服-《云岭传说》一区-alice";
constexpr const char* kCaption = "3服-一区-alice";

std::string LoadGame(const std::string& scheme_end) {
  return "app:" + scheme_end + "loadgame|" + kLoginText + "|http://127.0.0.1/game.html";
}

// A page that issues "loadgame" (or, as the game list does, "entergame" of a game whose launcher is
// missing) once loaded, in the given way (or the one its query names). It first asks for
// "/issuing" on its own server, so the test knows the command is on its way.
std::string IssuingPage(const std::string& way = "") {
  return "<!DOCTYPE html><meta charset=\"utf-8\"><body>"
         "<a id=\"link\" href=\"" +
         LoadGame("//") + "\">go</a><form id=\"form\" action=\"" + LoadGame("//") +
         "\"></form><a id=\"enter\" href=\"app://entergame|nogame\">enter</a>"
         "<script>"
         "function issue(way) {"
         "  if (way === 'link') document.getElementById('link').click();"
         "  else if (way === 'form') document.getElementById('form').requestSubmit();"
         "  else if (way === 'submit') document.getElementById('form').submit();"
         "  else if (way === 'location') location.href = '" +
         LoadGame("--") +
         "';"
         "  else if (way === 'top') top.location.href = '" +
         LoadGame("--") +
         "';"
         "  else if (way === 'enter') document.getElementById('enter').click();"
         "  else if (way === 'enter-open') window.open('app://entergame|nogame');"
         "}"
         "window.addEventListener('load', function () {"
         "  new Image().src = '/issuing';"
         "  setTimeout(function () { issue('" +
         way +
         "' || location.search.substring(1)); }, 300);"
         "});"
         "</script></body>";
}

std::string Page(const std::string& body) {
  return "<!DOCTYPE html><meta charset=\"utf-8\"><body style=\"background:#336\">" + body + "</body>";
}

std::string TargetPath(const std::string& request) {
  const std::size_t start = request.find(' ') + 1;
  const std::string target = request.substr(start, request.find(' ', start) - start);
  return target.substr(0, target.find('?'));
}

void AnswerPage(int fd, const std::string* page) {
  if (page == nullptr) {
    SendAll(fd, HttpAnswerWithLength(404, ""));
    return;
  }
  SendAll(fd, HttpAnswer("HTTP/1.1 200 OK",
                         "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(page->size()) + "\r\nConnection: close\r\n",
                         *page));
}

class CommandSources : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_NE(foreign_.port(), 0);
    ASSERT_NE(portal_.port(), 0);
    g_setenv("YLCS_PORTAL_DOMAINS", "127.0.0.1", TRUE);
    g_setenv("YLCS_LOGIN_HOST", portal_.host().c_str(), TRUE);
    g_setenv("YLCS_SERVICE_HOST", portal_.host().c_str(), TRUE);
    g_setenv("YLCS_GAMEHALL_URL", portal_.Url("/").c_str(), TRUE);
  }
  void TearDown() override {
    std::filesystem::remove(trace_);
    g_unsetenv("YLCS_PORTAL_DOMAINS");
    EndLogin();
  }

  // Starts a login whose page is `login_page` (or, with `role` "/gmhall", a game list), owned by a
  // window that prints what it gets.
  void StartLogin(const std::string& login_page, const std::string& role = "/newgm") {
    {
      std::lock_guard lock(mutex_);
      login_page_ = login_page;
    }
    peer_ = StartProcess({MESSAGE_PEER}, &peer_out_);
    const std::string owner = ReadLine(peer_out_);
    // The steps it goes through (YLCS_TRACE) go to the trace file: a command it drops says so.
    std::vector<std::string> command{
        "/bin/sh", "-c", "YLCS_TRACE=1 exec \"$@\" 2>>\"$0\"", trace_, YLCSKELVO, role, "/" + owner};
    if (role == "/newgm") command.push_back("/0");
    login_ = StartProcess(command);
  }
  // How many times the programs started here have dropped a command of another host.
  int CommandsDropped() const {
    const std::string text = ReadWholeFile(trace_);
    int n = 0;
    for (auto at = text.find("command from another host dropped"); at != std::string::npos;
         at = text.find("command from another host dropped", at + 1))
      ++n;
    return n;
  }
  // The tab caption the login has handed its owner so far, or "" for none: what the owner has
  // printed by now is read, without waiting for more.
  std::string CaptionSoFar() {
    std::string text;
    pollfd p{fileno(peer_out_), POLLIN, 0};
    char buffer[256];
    for (ssize_t got = 0; ::poll(&p, 1, 0) > 0 && (got = ::read(p.fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    const auto at = text.find("copy 0 ");
    return at == std::string::npos ? std::string() : text.substr(at + 7, text.find('\n', at) - at - 7);
  }

  // Waits until the page on `issuer` announced its command.
  bool WaitForIssuing(const RawHttpServer& issuer, std::size_t requests_before) {
    return WaitFor(
        [&] {
          const auto requests = issuer.requests();
          for (std::size_t i = requests_before; i < requests.size(); ++i) {
            if (TargetPath(requests[i]) == "/issuing") return true;
          }
          return false;
        },
        30s);
  }

  // The portal's page holding a frame of the other host that issues the command.
  std::string InForeignFrame(const std::string& way) const {
    return Page("<iframe src=\"" + ForeignUrl("/issue?" + way) + "\"></iframe>");
  }
  // The portal's page sending the window on to the other host's page, which issues it.
  std::string SentAway(const std::string& way) const {
    return Page("<script>location.href = '" + ForeignUrl("/issue?" + way) + "';</script>");
  }
  void EndLogin() {
    KillProcess(login_);
    KillProcess(peer_);
    login_ = peer_ = -1;
    if (peer_out_) fclose(peer_out_);
    peer_out_ = nullptr;
  }

  // The first tab caption the login hands its owner within `limit`, or "" for none.
  std::string CaptionWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      const std::string line = ReadFirstLine(fileno(peer_out_), left);
      if (line.rfind("copy 0 ", 0) == 0) return line.substr(7);
    }
    return {};
  }

  std::string ForeignUrl(const std::string& path) const { return "http://" + foreign_.host() + path; }

  std::mutex mutex_;
  std::string login_page_;
  const std::string issuing_page_ = IssuingPage();
  const std::string plain_page_ = Page("a page of its own");
  RawHttpServer foreign_{
      [this](int fd, const std::string& request) {
        const std::string path = TargetPath(request);
        AnswerPage(fd, path == "/issue" ? &issuing_page_ : path == "/plain" ? &plain_page_ : nullptr);
      },
      "127.0.0.2"};
  RawHttpServer portal_{[this](int fd, const std::string& request) {
                          const std::string path = TargetPath(request);
                          std::string page;
                          {
                            std::lock_guard lock(mutex_);
                            page = login_page_;
                          }
                          AnswerPage(fd, path == "/client_login.html" || path == "/webgame.htm" ? &page
                                         : path == "/plain"                                     ? &plain_page_
                                                                                                : nullptr);
                        },
                        "127.0.0.1"};
  const std::string trace_ =
      (std::filesystem::temp_directory_path() / ("ylcs-command-sources-" + std::to_string(getpid()) + ".log"))
          .string();
  pid_t peer_ = -1;
  pid_t login_ = -1;
  FILE* peer_out_ = nullptr;
};

TEST_F(CommandSources, OnlyThePortalsOwnFramesLogIn) {
  const auto in_frame = [&](const char* way) { return InForeignFrame(way); };
  const auto away = [&](const char* way) { return SentAway(way); };
  // The portal's own page gives a command from script once a frame has loaded: one of its own, or
  // one of the other host that does nothing at all.
  const auto beside_frame = [&](const std::string& frame) {
    return Page("<iframe src=\"" + frame +
                "\" onload=\"go()\"></iframe><script>function go() { new Image().src = '/issuing'; "
                "location.href = '" +
                LoadGame("--") + "'; }</script>");
  };
  const std::string top_from_frame = in_frame("top");
  const struct {
    std::string login_page;
    const RawHttpServer* issuer;  // whose server hears "/issuing"
    bool logs_in;
  } cases[] = {
      {IssuingPage("link"), &portal_, true},
      {IssuingPage("form"), &portal_, true},
      {IssuingPage("submit"), &portal_, true},
      {IssuingPage("location"), &portal_, true},
      {beside_frame("/plain"), &portal_, true},
      {in_frame("link"), &foreign_, false},
      {in_frame("form"), &foreign_, false},
      {in_frame("submit"), &foreign_, false},
      {in_frame("location"), &foreign_, false},
      {top_from_frame, &foreign_, false},
      {away("link"), &foreign_, false},
      {away("form"), &foreign_, false},
      {away("submit"), &foreign_, false},
      {away("location"), &foreign_, false},
      {beside_frame(ForeignUrl("/plain")), &portal_, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++) + ": " + c.login_page);
    const std::size_t issued_before = c.issuer->requests().size();
    const int dropped_before = CommandsDropped();
    StartLogin(c.login_page);
    if (c.logs_in) {
      EXPECT_EQ(CaptionWithin(30s), kCaption);
    } else {
      ASSERT_TRUE(WaitForIssuing(*c.issuer, issued_before)) << "the page never issued its command";
      if (c.login_page == top_from_frame) {
        // The engine itself stops a frame of another host from sending the whole page on: nothing
        // reaches the login to be dropped, so only a while without a caption can tell.
        EXPECT_EQ(CaptionWithin(3s), "");
      } else {
        EXPECT_TRUE(WaitFor([&] { return CommandsDropped() == dropped_before + 1; }, 30s))
            << "the login did not drop the command";
        EXPECT_EQ(CaptionSoFar(), "");
      }
      // The login goes on: the page is still there to log in with.
      EXPECT_EQ(waitpid(login_, nullptr, WNOHANG), 0);
    }
    EndLogin();
  }
}

// The game list likewise: only the portal's own list enters a game (one whose launcher is missing,
// so the download is offered).
TEST_F(CommandSources, OnlyThePortalsOwnGameListEntersAGame) {
  constexpr const char* kOfferTitle = "Kelvo雷鸣游戏大厅";
  const struct {
    std::string game_list;
    const RawHttpServer* issuer;  // whose server hears "/issuing"
    bool offers;
  } cases[] = {
      {IssuingPage("enter"), &portal_, true},      {IssuingPage("enter-open"), &portal_, true},
      {InForeignFrame("enter"), &foreign_, false}, {InForeignFrame("enter-open"), &foreign_, false},
      {SentAway("enter"), &foreign_, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++) + ": " + c.game_list);
    const std::size_t issued_before = c.issuer->requests().size();
    const int dropped_before = CommandsDropped();
    StartLogin(c.game_list, "/gmhall");
    if (c.offers) {
      EXPECT_TRUE(WaitFor([&] { return !VisibleWindowsNamed(kOfferTitle).empty(); }, 30s));
    } else {
      ASSERT_TRUE(WaitForIssuing(*c.issuer, issued_before)) << "the page never issued its command";
      EXPECT_TRUE(WaitFor([&] { return CommandsDropped() == dropped_before + 1; }, 30s))
          << "the game list did not drop the command";
      EXPECT_TRUE(VisibleWindowsNamed(kOfferTitle).empty());
    }
    EndLogin();
    EXPECT_TRUE(WaitFor([&] { return VisibleWindowsNamed(kOfferTitle).empty(); }, 10s));
  }
}

}  // namespace
}  // namespace ylcs
