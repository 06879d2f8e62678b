#pragma once
// CPrgsDlg: the small always-on-top window that downloads the new program during a self-update
// and shows how far the download is. The transfer runs on a worker; its progress reaches the bar
// through one queued message at a time (the latest percentage wins), so a fast download never
// floods the window. The window ends by itself with IDOK (the whole file arrived) or IDCANCEL
// (failed, refused address). Escape and the close button stop the transfer cooperatively: its
// connection and file are closed, the worker ends, and the window ends with IDCANCEL.

#include <atomic>
#include <string>
#include <thread>

#include "platform/http.h"
#include "program/ui/dlg_ex.h"
#include "program/ui/img_progress.h"

namespace ylcs {

class CPrgsDlg : public CDlgEx {
 public:
  CPrgsDlg();
  ~CPrgsDlg() override;

  // Filled before DoModal: what to fetch and where to write it.
  void SetDownload(std::string address, std::string target_path) {
    address_ = std::move(address);
    target_path_ = std::move(target_path);
  }

  // The bar, for tests and the gallery.
  const CImgProgress& progress() const { return progress_; }
  // How many progress messages reached the window (each repaints the bar once).
  int progress_messages() const { return progress_messages_; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnCancel() override;
  std::intptr_t WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;

 private:
  void Download(const WindowPoster& poster);
  void StopWorker();

  CImgProgress progress_;
  std::string address_;
  std::string target_path_;
  TransferHandles handles_;
  std::thread worker_;
  std::atomic<int> latest_percent_{0};
  std::atomic<bool> progress_queued_{false};
  bool cancelled_ = false;
  int progress_messages_ = 0;
};

}  // namespace ylcs
