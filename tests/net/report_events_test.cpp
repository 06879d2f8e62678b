// The usage report threads against a real peer on loopback: several reports under way at once,
// started from several threads, each on its own connection.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "program/app/usage_report_sender.h"
#include "raw_http_server.h"

namespace ylcs {
namespace {

using testing::HttpAnswerWithLength;
using testing::RawHttpServer;
using testing::SendAll;

constexpr int kReports = 6;

// Starts the reports from threads of their own, all at about the same moment, each requester
// waiting for its report to have started as the program's requester does.
void StartFromManyThreads(ReportEvents& events, const std::string& address) {
  std::atomic<bool> go{false};
  std::vector<std::thread> requesters;
  for (int i = 0; i < kReports; ++i) {
    requesters.emplace_back([&events, &go, address, i] {
      while (!go) std::this_thread::yield();
      events.StartReportThread(address + std::to_string(i));
      events.WaitStartedAndReset();
    });
  }
  go = true;
  for (auto& requester : requesters) requester.join();
}

bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condition();
}

TEST(ReportEvents, ReportsUnderWayTogetherEachReachThePeer) {
  // The peer answers one connection at a time and slowly, so the others wait, all under way.
  RawHttpServer peer([](int fd, const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SendAll(fd, HttpAnswerWithLength(200, ""));
  });
  ReportEvents events;
  StartFromManyThreads(events, peer.Url("/active.htm?tag=t&count="));
  events.WaitFinished();
  events.SettleBeforeExit(std::chrono::seconds(30));

  std::vector<std::string> lines;
  for (const std::string& request : peer.requests()) lines.push_back(request.substr(0, request.find("\r\n")));
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected;
  for (int i = 0; i < kReports; ++i)
    expected.push_back("GET /active.htm?tag=t&count=" + std::to_string(i) + " HTTP/1.1");
  EXPECT_EQ(lines, expected);
}

TEST(ReportEvents, SettlingCancelsEveryReportStillUnderWay) {
  // A peer that reads the request and never answers; it notes each connection the client closed.
  std::atomic<int> closed{0};
  RawHttpServer silent([&closed](int fd, const std::string&) {
    char c = 0;
    while (::recv(fd, &c, 1, 0) > 0) {
    }
    ++closed;
  });
  ReportEvents events;
  StartFromManyThreads(events, silent.Url("/install.htm?count="));
  ASSERT_TRUE(WaitUntil([&] { return silent.connections() >= 1; }));
  // Returns once every report thread has ended: the stalled one and those queued behind it.
  events.SettleBeforeExit(std::chrono::milliseconds(50));
  // Every connection the peer took was closed by the client.
  EXPECT_TRUE(WaitUntil([&] { return closed == silent.connections(); })) << closed;
  // A report that ended without an answer still counts as attempted.
  events.WaitFinished();
}

}  // namespace
}  // namespace ylcs
