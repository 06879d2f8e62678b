/*
 * Builds the two-button prompt from a fixed template, skins it, and turns each answer into one
 * call of the owner's callback. "是" and Enter report true, "否" and Escape report false, and either
 * answer then hides the prompt. Losing activation hides it too, without reporting anything. The
 * code here only hides the prompt, so the same object can be shown again.
 */
#include "program/game/add_account_dialog.h"

#include <utility>

namespace ylcs {

namespace {

constexpr const char* kQuestion =
    "在当前窗口新增标签页？\r\n点击\"是\"，在当前窗口登录(支持3个标签页)；\r\n点击\"否\"，在新窗口中登录。";

DialogTemplate MakeTemplate() {
  return {
      .id = 161,
      .cx = 189,
      .cy = 92,
      .controls =
          {
              {1, ControlKind::Button, "是", 95, 71, 42, 14},
              {2, ControlKind::Button, "否", 141, 71, 42, 14},
              {1023, ControlKind::Static, kQuestion, 14, 31, 160, 30},
          },
  };
}

}  // namespace

const DialogTemplate& AddAccountDlgTemplate() {
  // Built on first use and kept for the whole process, so the constructor can take a reference to
  // it.
  static const DialogTemplate kTemplate = MakeTemplate();
  return kTemplate;
}

CAddAccDlg::CAddAccDlg(CWnd* parent, std::function<void(bool new_tab)> on_answer)
    : CDlgEx(AddAccountDlgTemplate(), parent), on_answer_(std::move(on_answer)) {}

void CAddAccDlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(1023, m_stcQuestion);
  dx.Control(1, m_btnYes);
  dx.Control(2, m_btnNo);
}

bool CAddAccDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  SetTitle("登录其他账号");
  m_nCaptionHeight = 30;
  m_nBorder = 3;
  m_nBtnRightMargin = 5;
  m_nBtnTop = 1;
  m_nBtnSpacing = 0;
  SetSkin({.background = LoadSkinImage(162), .resize_to_background = true});
  // Kept in a member, and both buttons take their faces from this one strip.
  button_strip_ = LoadSkinImage(133);
  m_btnYes.SetImage(button_strip_, true);
  m_btnNo.SetImage(button_strip_, true);
  m_stcQuestion.m_nLineSpacing = 5;
  return true;
}

bool CAddAccDlg::OnCommand(int id, unsigned code) {
  // Enter and Escape arrive as the same ids as the two buttons.
  if (id == IDOK || id == IDCANCEL) {
    // IDOK maps to true (a further tab) and IDCANCEL maps to false (a new window).
    Answer(id == IDOK);
    return true;
  }
  return CDlgEx::OnCommand(id, code);
}

void CAddAccDlg::Answer(bool new_tab) {
  // The callback runs before the prompt hides. With an empty callback, answering only hides the
  // prompt.
  if (on_answer_) on_answer_(new_tab);
  ShowWindow(false);
}

void CAddAccDlg::OnActivate(bool active) {
  CDlgEx::OnActivate(active);
  // Clicking elsewhere dismisses the prompt without an answer.
  if (!active) ShowWindow(false);
}

}  // namespace ylcs
