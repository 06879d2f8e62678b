#pragma once
// The application object: classifies the command line and runs the role it names. It keeps what
// the process was started with; what its windows hand each other (a login's game address, the
// page's title and address, the report events) goes from window to window as arguments.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/idle_call.h"
#include "program/app/usage_report_sender.h"
#include "program/net/update.h"
#include "rules/app/launch_mode.h"

namespace ylcs {

class CMainFrame;

class CKestrun3App {
 public:
  CKestrun3App(int argc, char** argv);
  CKestrun3App(const CKestrun3App&) = delete;
  CKestrun3App& operator=(const CKestrun3App&) = delete;
  ~CKestrun3App();

  // The running application of this process (set while it exists).
  static CKestrun3App* Get();

  // Runs the start-up of the role; true when the role continues in the main loop (child roles).
  bool InitInstance();
  // The main loop of the child roles.
  void Run();
  // Releases what the start-up acquired; the process's exit code.
  int ExitInstance();

  // Classification of this process's command line (also asked by the update check).
  Classification ClassifyCommandLine() const;
  LaunchMode mode() const { return classification_.mode; }

  // Process-wide values of a child process, from its command line.
  std::uint32_t owner_window() const { return classification_.owner_window; }
  std::int32_t tabs_at_start() const { return classification_.tabs_at_start; }

  // The game list page on the client service: where a game-hall frame starts.
  static std::string GameListAddress();

 private:
  void RunInstallation();
  // A /bosskey or /soundkey start: the key's action to every running main window.
  void RunKeyCommand();
  // Downloads and swaps in the offered release, then starts it; true when it was started.
  bool FinishUpdate(const UpdateConfig& offered);

  int argc_;
  char** argv_;
  std::vector<std::string> args_;
  Classification classification_;
  int exit_code_ = 0;
  std::shared_ptr<ReportEvents> report_events_;
  std::unique_ptr<CMainFrame> game_frame_;
  GSourceId trim_memory_;  // the memory's hand-back after a login
};

}  // namespace ylcs
