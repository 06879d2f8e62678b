#include "program/net/prgs_dlg.h"

#include "platform/skin_image.h"

namespace ylcs {

namespace {

constexpr int kProgressId = 1000;

// The worker's messages to its window.
constexpr unsigned WM_DOWNLOAD_PROGRESS = WM_USER + 0x110;  // the latest percentage is waiting
constexpr unsigned WM_DOWNLOAD_DONE = WM_USER + 0x111;      // wparam 1: the whole file arrived

constexpr std::size_t kChunkBytes = 512;

const DialogTemplate kPrgsTemplate{
    .id = 156,
    .cx = 281,
    .cy = 71,
    .controls = {{kProgressId, ControlKind::Progress, "", 11, 36, 258, 12}},
};

}  // namespace

CPrgsDlg::CPrgsDlg() : CDlgEx(kPrgsTemplate, nullptr) {}

CPrgsDlg::~CPrgsDlg() { StopWorker(); }

void CPrgsDlg::DoDataExchange(CDataExchange& dx) { dx.Control(kProgressId, progress_); }

bool CPrgsDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  UseTightCaption();
  SetTitle("版本更新中...");
  SetSkin({.close = LoadSkinImage(132), .background = LoadSkinImage(131), .stretch_background = true});
  CenterOnScreen();
  KeepPlacement();
  SetTopMost(true);
  progress_.SetImages(LoadSkinImage(152), LoadSkinImage(153));

  // An address the download would refuse ends the window before it shows, with no traffic.
  if (!IsAllowedUrl(address_)) {
    EndDialog(IDCANCEL);
    return true;
  }
  worker_ = std::thread([this, poster = GetPoster()] { Download(poster); });
  return true;
}

void CPrgsDlg::Download(const WindowPoster& poster) {
  FileFetch fetch;
  fetch.chunk_size = kChunkBytes;
  fetch.url_check = UrlCheck::PortalHostsOnly;
  fetch.handles = &handles_;
  fetch.progress = [this, &poster](int percent) {
    latest_percent_.store(percent);
    // One message in the queue at a time: the window reads the latest value when it gets there.
    if (!progress_queued_.exchange(true)) poster.Post(WM_DOWNLOAD_PROGRESS);
  };
  const bool complete = HttpGetFile(address_, target_path_, fetch);
  poster.Post(WM_DOWNLOAD_DONE, complete ? 1 : 0);
}

void CPrgsDlg::StopWorker() {
  handles_.Cancel();
  if (worker_.joinable()) worker_.join();
}

void CPrgsDlg::OnCancel() {
  if (!worker_.joinable()) {
    CDlgEx::OnCancel();
    return;
  }
  // The transfer stops at its next look at the handles (at once when it waits for the network);
  // its end message then closes the window.
  cancelled_ = true;
  handles_.Cancel();
}

std::intptr_t CPrgsDlg::WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case WM_DOWNLOAD_PROGRESS:
      progress_queued_.store(false);
      ++progress_messages_;
      progress_.SetPos(latest_percent_.load());
      return 0;
    case WM_DOWNLOAD_DONE:
      // The worker has nothing left to do but end.
      if (worker_.joinable()) worker_.join();
      EndDialog(wparam == 1 && !cancelled_ ? IDOK : IDCANCEL);
      return 0;
    default: return CDlgEx::WindowProc(message, wparam, lparam);
  }
}

}  // namespace ylcs
