#pragma once
// Sending a usage report from a short-lived worker thread: the requester returns as soon as the
// worker has its own copy of the address; roles that must not end before the request was made
// wait for the finished signal, which is given whether or not the request succeeded.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http.h"
#include "rules/app/usage_reports.h"

namespace ylcs {

// The report threads of a process and their two events, safe to use from any thread: several
// reports may be under way at once, each with its own connection.
class ReportEvents {
 public:
  ReportEvents() = default;
  ReportEvents(const ReportEvents&) = delete;
  ReportEvents& operator=(const ReportEvents&) = delete;
  // Abandons a report still under way and waits for its thread.
  ~ReportEvents();

  // report-started counts: each wait takes one start, so requesters on different threads never
  // take each other's.
  void SetStarted();
  void WaitStartedAndReset();
  // report-finished is never reset: once one report has been attempted, waits return at once.
  void SetFinished();
  void WaitFinished();

  // Starts the report thread: it copies the address, sets report-started, sends the request and
  // sets report-finished. The thread is kept so it can be joined before the process ends.
  void StartReportThread(std::string address);

  // At the end of the process: a report still under way gets `grace` to be sent, then its request
  // is abandoned and its connection closed. When this returns every report thread has ended, so
  // the process can end without pulling the network library from under one of them.
  void SettleBeforeExit(std::chrono::milliseconds grace);

 private:
  // One report: its connection, which only its own thread opens and SettleBeforeExit may cancel,
  // and its thread.
  struct Report {
    TransferHandles transfer;
    std::thread thread;
    bool done = false;  // guarded by mutex_
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool finished_ = false;
  std::list<std::unique_ptr<Report>> reports_;
};

// Increments the report's counter, builds its address and starts the request. Returns the count.
std::uint32_t SendUsageReport(UsageReport report, const std::shared_ptr<ReportEvents>& events);

}  // namespace ylcs
