/*
 * A ReportEvents keeps every worker thread of a report under one mutex and one condition variable.
 * SendUsageReport counts the report, builds its address, starts the thread and returns once that
 * thread has started. SettleBeforeExit, which the destructor also calls, cancels whatever has not
 * finished and joins every thread.
 */
#include "program/app/usage_report_sender.h"

#include <algorithm>
#include <string>
#include <thread>

#include "platform/server_config.h"
#include "program/app/settings.h"

namespace ylcs {

void ReportEvents::SetStarted() {
  std::lock_guard lock(mutex_);
  // This is a count, not a flag, so two starts set before either wait are both kept.
  ++started_;
  changed_.notify_all();
}

void ReportEvents::WaitStartedAndReset() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_ > 0; });
  --started_;
}

void ReportEvents::SetFinished() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void ReportEvents::WaitFinished() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_; });
}

// A grace of zero cancels each unfinished report at once and then joins it.
ReportEvents::~ReportEvents() { SettleBeforeExit(std::chrono::milliseconds(0)); }

void ReportEvents::StartReportThread(std::string address) {
  std::lock_guard lock(mutex_);
  // Each Report is held through a pointer in a list, so the reference the thread keeps stays valid
  // while other reports are added or the list is swapped out.
  Report& report = *reports_.emplace_back(std::make_unique<Report>());
  report.thread = std::thread([this, &report, address = std::move(address)] {
    SetStarted();
    HttpPing(address, &report.transfer);
    SetFinished();
    std::lock_guard done(mutex_);
    report.done = true;
    changed_.notify_all();
  });
}

void ReportEvents::SettleBeforeExit(std::chrono::milliseconds grace) {
  std::list<std::unique_ptr<Report>> reports;
  {
    std::unique_lock lock(mutex_);
    const auto all_done = [this] {
      return std::all_of(reports_.begin(), reports_.end(), [](const auto& report) { return report->done; });
    };
    // The wait returns false only when the grace ran out before every report was done.
    if (!changed_.wait_for(lock, grace, all_done)) {
      for (const auto& report : reports_) {
        if (!report->done) report->transfer.Cancel();
      }
    }
    // The reports are taken out under the lock; reports started after this go to the emptied list.
    reports.swap(reports_);
  }
  // Joined without the lock: an ending thread still takes it to say it is done.
  for (const auto& report : reports) report->thread.join();
}

std::uint32_t SendUsageReport(UsageReport report, const std::shared_ptr<ReportEvents>& events) {
  const std::uint32_t count = IncrementCounter(UsageReportCounter(report));
  // The address carries the new count, so the first report of its kind sends 1.
  const std::string address = UsageReportAddress(GetServerConfig().service_host, report, count);
  events->StartReportThread(address);
  // Only the start is awaited; finishing is left to callers that use WaitFinished.
  events->WaitStartedAndReset();
  return count;
}

}  // namespace ylcs
