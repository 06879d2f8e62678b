#include "program/app/kestrun3_app.h"

#include <gtk/gtk.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>

#include "platform/crash_handler.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/main_windows.h"
#include "platform/process.h"
#include "platform/server_config.h"
#include "platform/step_trace.h"
#include "platform/web_view.h"
#include "program/app/settings.h"
#include "program/app/shortcuts.h"
#include "program/app/uninstall.h"
#include "program/browser/login_dialog.h"
#include "program/game/cache_cleanup.h"
#include "program/game/main_frame.h"
#include "program/mainwnd/main_window.h"
#include "program/net/update.h"
#include "program/ui/message_box.h"
#include "program/ui/toolkit.h"
#include "rules/app/program_files.h"
#include "rules/app/program_messages.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

CKestrun3App* g_app = nullptr;  // the process's one application object

constexpr const char* kUninstallQuestion = "确定要移除 kelvo云岭传说dodaz吗？";
constexpr const char* kOleFailedMessage = "初始化OLE库失败";
constexpr std::chrono::milliseconds kReportGraceAtExit{2000};
constexpr guint kTrimAfterLoginSeconds = 3;

}  // namespace

CKestrun3App::CKestrun3App(int argc, char** argv) : argc_(argc), argv_(argv), args_(argv, argv + argc) {
  g_app = this;
}

CKestrun3App::~CKestrun3App() {
  game_frame_.reset();
  g_app = nullptr;
}

std::string CKestrun3App::GameListAddress() { return GetServerConfig().ServiceUrl("/webgame.htm"); }

CKestrun3App* CKestrun3App::Get() { return g_app; }

Classification CKestrun3App::ClassifyCommandLine() const {
  return ylcs::ClassifyCommandLine(args_, ProgramPath(), CanonicalPath(InstallFolder()));
}

bool CKestrun3App::InitInstance() {
  TraceStep("process start");
  PrepareWebEngine();
  InstallCrashHandler(CrashReportPathFor(ProgramPath()));
  InitToolkit(&argc_, &argv_);
  TraceStep("toolkit ready");
  classification_ = ClassifyCommandLine();
  if (classification_.mode == LaunchMode::BossKey || classification_.mode == LaunchMode::SoundKey) {
    // A key of the desktop runs this: no report, no update check, no window.
    RunKeyCommand();
    return false;
  }
  report_events_ = std::make_shared<ReportEvents>();

  switch (classification_.mode) {
    case LaunchMode::Uninstall:
      if (ShowMessageBox(0, kUninstallQuestion, kMessageTitle, MB_YESNO) == IDYES) {
        RunUninstall(report_events_);
        report_events_->WaitFinished();
      }
      return false;
    case LaunchMode::Update:
      // The swap is tried with whatever the configuration names: the release's checks decide.
      if (FinishUpdate(FetchUpdateConfig().value_or(UpdateConfig{}))) return false;
      break;
    case LaunchMode::Install:
    case LaunchMode::Shortcut:
      if (const auto offered = CheckForUpdate(classification_.mode, /*forced=*/false);
          offered && FinishUpdate(*offered))
        return false;
      break;
    default: break;
  }

  switch (classification_.mode) {
    case LaunchMode::Install:
      RunInstallation();
      WriteDisableDays();
      SendUsageReport(UsageReport::Install, report_events_);
      report_events_->WaitFinished();
      return false;
    case LaunchMode::ChannelShortcut:
      OpenWithDefaultHandler(GetServerConfig().gamehall_url);
      SendUsageReport(UsageReport::ChannelActive, report_events_);
      report_events_->WaitFinished();
      return false;
    case LaunchMode::Shortcut:
    case LaunchMode::Installed: SendUsageReport(UsageReport::Active, report_events_); break;
    default: break;
  }

  SetCacheLimit();
  TraceStep("update check and reports done");

  if (classification_.mode == LaunchMode::NewTab || classification_.mode == LaunchMode::GameHall) {
    if (!HasToolkit()) {
      ShowMessageBox(0, kOleFailedMessage, kMessageTitle, MB_OK);
      return false;
    }
    GameFrameStart start{classification_.owner_window, GameListAddress(), /*game_list=*/true};
    std::unique_ptr<CGmWndView> started_view;
    if (classification_.mode == LaunchMode::NewTab) {
      const auto start_game = [&](const std::string& address, WebKitWebView* login_view) {
        started_view = std::make_unique<CGmWndView>(address == start.address, classification_.owner_window,
                                                    CGmWndView::Events{}, login_view);
        started_view->web().Load(address);
      };
      const LoginResult login =
          RunLoginDialog({classification_.owner_window, classification_.tabs_at_start, start_game});
      TraceStep("login window ended");
      if (login.result != IDOK) {
        // The owner learns that this login was given up (and closes itself if it has no tab).
        PostCancelledLogin(classification_.owner_window);
        return false;
      }
      // The game address as the login page gave it: the game list page only if it is exactly that.
      start.game_list = login.game_address == start.address;
      start.address = login.game_address;
    }
    game_frame_ = CreateGameFrame(start, std::move(started_view));
    TraceStep("game frame created");
    // The login's windows, pictures and view are gone: hand their memory back to the system once
    // the engine has let go of it too, as a tab lives for hours.
    RunLater(trim_memory_, std::chrono::seconds(kTrimAfterLoginSeconds), [] { malloc_trim(0); });
    return game_frame_ != nullptr;
  }

  if (!HasToolkit()) {
    // Nowhere to show the window: say so instead of failing inside the toolkit.
    std::fprintf(stderr, "ylcskelvo: no display to show the main window on\n");
    return false;
  }
  RunMainWindow();
  return false;
}

void CKestrun3App::Run() { gtk_main(); }

int CKestrun3App::ExitInstance() {
  game_frame_.reset();
  // A process may end while its report is still under way (the main-window roles do not wait
  // for it); give the report a moment, then abandon it rather than end beneath its thread.
  if (report_events_) report_events_->SettleBeforeExit(kReportGraceAtExit);
  report_events_.reset();
  return exit_code_;
}

void CKestrun3App::RunKeyCommand() {
  const std::uint32_t action = classification_.mode == LaunchMode::BossKey ? kBossKeyAction : kSoundKeyAction;
  int told = 0;
  if (HasToolkit()) {
    // Every copy's main window acts for itself, as each did on a key press it saw.
    for (const WindowId window : FindMainWindows()) {
      if (PostToMainWindow(window, to_main_window::KeyAction{action})) ++told;
    }
  }
  if (told == 0) {
    std::fprintf(stderr, "ylcskelvo: no main window of the program runs on this display\n");
    exit_code_ = 1;
  }
}

bool CKestrun3App::FinishUpdate(const UpdateConfig& offered) {
  if (!ReplaceExecutable(offered)) return false;
  StartDetached(PlainArguments(ProgramPath()));
  RecordUpdateDate();
  return true;
}

void CKestrun3App::RunInstallation() {
  const std::string folder = InstallFolder();
  MakeFolders(folder);
  const std::string program = ProgramPath();
  const std::string target = folder + "/" + FileNameOf(program);
  // Copy failures are not fatal: the shortcuts and the start are still attempted.
  if (!IsSameFile(program, target)) CopyFileReplacing(program, target, 0755);
  CreateShortcuts(target);
  StartDetached(PlainArguments(target));
}

}  // namespace ylcs
