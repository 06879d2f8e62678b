#include "program/net/down_game_dlg.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/server_config.h"
#include "program/net/release_trust.h"
#include "rules/browser/app_commands.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {

namespace {

constexpr int kLabelId = 1024;
constexpr int kProgressId = 1025;

// What the worker reports (wparam: the percentage, or whether the installer was started).
constexpr unsigned WM_DOWNLOAD_PERCENT = WM_USER + 100;
constexpr unsigned WM_DOWNLOAD_CONFIG_FAILED = WM_USER + 101;
constexpr unsigned WM_DOWNLOAD_DONE = WM_USER + 102;

constexpr std::size_t kChunkSize = 1024;
constexpr std::size_t kAddressBufferChars = 512;
constexpr const char* kUpdateConfigPath = "/update/ConfigYlcsKelvo.htm";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The installer's address from the game's configuration, fetched into a folder made for it alone
// (mode 0700) and removed with it: a file of the program's folder named after the game would
// overwrite and delete whatever the program keeps under that name ("statistic" named the settings
// file). False when the configuration could not be had.
bool FetchInstallerAddress(const std::string& url, TransferHandles& handles, std::string& address) {
  std::string folder = TempFolder() + "/ylcs-game-config-XXXXXX";
  if (!MakeFolders(TempFolder()) || g_mkdtemp_full(folder.data(), 0700) == nullptr) return false;
  const std::string file = folder + "/config.ini";
  FileFetch fetch;
  fetch.chunk_size = kChunkSize;
  fetch.handles = &handles;
  const bool fetched = HttpGetFile(url, file, fetch);
  if (fetched) address = ReadIniValue(file, "VerKey", "UpdAddr", "", kAddressBufferChars);
  unlink(file.c_str());
  rmdir(folder.c_str());
  return fetched;
}

// The installer's own folder in the temporary folder, for this user alone (mode 0700): nobody else
// can put a file or a link where it is written, or change it between its check and its start.
// Empty when it could not be made.
std::string MakeInstallerFolder() {
  std::string folder = TempFolder() + "/ylcs-installer-XXXXXX";
  if (!mkdtemp(folder.data())) return {};
  return folder;
}

void RemoveInstaller(const std::string& path, const std::string& folder) {
  unlink(path.c_str());
  rmdir(folder.c_str());
}

// The installer runs in a shell that removes it with its folder once it has ended: a script
// installer is read while it runs, so the file must stay until then.
void StartInstallerThenDelete(const std::string& path, const std::string& folder) {
  chmod(path.c_str(), 0700);
  if (!StartDetached({"/bin/sh", "-c", "\"$0\"; rm -rf -- \"$1\"", path, folder}))
    RemoveInstaller(path, folder);
}

}  // namespace

const DialogTemplate& DownGameDlgTemplate() {
  static const DialogTemplate kTemplate{
      .id = 163,
      .cx = 278,
      .cy = 85,
      .controls =
          {
              {IDOK, ControlKind::Button, "确定", 172, 62, 50, 14},
              {IDCANCEL, ControlKind::Button, "取消", 222, 62, 50, 14},
              // Wide enough for "已加载  100%" in the label's 16-pixel font, with room for a wider face.
              {kLabelId, ControlKind::Static, "已加载 %100", 110, 28, 72, 10},
              {kProgressId, ControlKind::Progress, "", 10, 41, 258, 12},
          },
  };
  return kTemplate;
}

std::string DownloadPercentText(int percent) {
  char text[64];
  std::snprintf(text, sizeof text, "已加载  %d%%", percent);
  return text;
}

CDownGameDlg::CDownGameDlg(std::string game_code, CWnd* parent)
    : CDlgEx(DownGameDlgTemplate(), parent), game_code_(std::move(game_code)) {}

CDownGameDlg::~CDownGameDlg() {
  handles_.Cancel();
  if (worker_.joinable()) worker_.join();
}

void CDownGameDlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(kProgressId, m_progress);
  dx.Control(IDOK, m_btnOk);
  dx.Control(IDCANCEL, m_btnCancel);
  dx.Control(kLabelId, m_label);
}

bool CDownGameDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  UseTightCaption();
  SetTitle("游戏下载中...");
  SetSkin({.close = LoadSkinImage(132), .background = LoadSkinImage(131), .stretch_background = true});
  if (game_code_.empty()) return true;

  config_url_ = ReplaceAll(GetServerConfig().ServiceUrl(kUpdateConfigPath), "YlcsKelvo", game_code_);
  installer_folder_ = MakeInstallerFolder();
  if (!installer_folder_.empty() && IsGameCode(game_code_))
    installer_path_ = installer_folder_ + "/" + game_code_ + ".exe";
  worker_ = std::thread([this, poster = GetPoster()] { Download(poster); });

  m_btnOk.EnableWindow(false);
  button_strip_ = LoadSkinImage(133);
  for (CBtnEx* button : {&m_btnOk, &m_btnCancel}) {
    button->SetImage(button_strip_, true);
    button->m_strText = button->GetWindowText();
    button->Invalidate();
  }
  m_label.m_strText.clear();
  m_label.m_clrText = {72, 81, 86};
  m_label.m_nFontHeight = kPercentLabelFontHeight;
  m_label.Invalidate();
  m_progress.SetImages(LoadSkinImage(152), LoadSkinImage(153));
  return true;
}

void CDownGameDlg::Download(const WindowPoster& poster) {
  // The configuration is the update configuration's file with the game code in its name. A code
  // that could name anything but a game (a path, a query, a dot) is refused before anything is
  // fetched, as a configuration that cannot be had.
  std::string address;
  if (!IsGameCode(game_code_) || !FetchInstallerAddress(config_url_, handles_, address)) {
    rmdir(installer_folder_.c_str());
    poster.Post(WM_DOWNLOAD_CONFIG_FAILED);
    return;
  }

  FileFetch fetch;
  fetch.chunk_size = kChunkSize;
  fetch.url_check = UrlCheck::PortalHostsOnly;
  fetch.handles = &handles_;
  fetch.create_new = true;
  fetch.progress = [&poster](int percent) {
    poster.Post(WM_DOWNLOAD_PERCENT, static_cast<std::uintptr_t>(percent));
  };
  const bool complete =
      !address.empty() && !installer_path_.empty() && HttpGetFile(address, installer_path_, fetch);
  // Only an installer signed with the pinned release key is run; any other is a failed download.
  const bool trusted = complete && AcceptInstaller(address, installer_path_, &handles_);
  if (trusted) {
    StartInstallerThenDelete(installer_path_, installer_folder_);
  } else {
    RemoveInstaller(installer_path_, installer_folder_);
  }
  poster.Post(WM_DOWNLOAD_DONE, trusted ? 1 : 0);
}

std::intptr_t CDownGameDlg::WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case WM_DOWNLOAD_PERCENT: {
      const int percent = static_cast<int>(wparam);
      m_progress.SendMessage(PBM_SETPOS, static_cast<std::uintptr_t>(percent));
      m_label.m_strText = DownloadPercentText(percent);
      m_label.Invalidate();
      return 0;
    }
    case WM_DOWNLOAD_CONFIG_FAILED: SetTitle("下载失败"); return 0;
    case WM_DOWNLOAD_DONE: Finish(wparam != 0); return 0;
    default: return CDlgEx::WindowProc(message, wparam, lparam);
  }
}

void CDownGameDlg::Finish(bool started) {
  SetTitle(started ? "下载完成" : "下载失败");
  m_btnOk.EnableWindow(true);
  m_btnCancel.EnableWindow(false);
}

bool CDownGameDlg::PreTranslateMessage(const Msg& msg) {
  if (msg.message == WM_KEYDOWN && msg.wparam == static_cast<std::uintptr_t>(VK_ESCAPE)) return true;
  return CDlgEx::PreTranslateMessage(msg);
}

bool CDownGameDlg::OnCommand(int id, unsigned code) {
  if (id == IDCANCEL) {
    CancelDownload();
    return true;
  }
  return CDlgEx::OnCommand(id, code);
}

void CDownGameDlg::OnClose() {
  if (m_btnOk.IsWindowEnabled()) {
    EndDialog(IDCANCEL);
  } else {
    CancelDownload();
  }
}

void CDownGameDlg::CancelDownload() {
  EndDialog(IDCANCEL);
  handles_.Cancel();
  if (worker_.joinable()) worker_.join();
}

}  // namespace ylcs
