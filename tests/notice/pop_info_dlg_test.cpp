// The notice pop-up against the stand-in service, on a desktop of its own: the three layouts in
// the bottom-right corner of the work area (screenshots beside the test), and what the close box
// and a minimise write to the settings file.

#include "program/notice/pop_info_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop_driver.h"
#include "platform/folders.h"
#include "program/app/settings.h"
#include "program/ui/toolkit.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using testing::StandInService;
using testing::TempHome;
using testing::WaitFor;
using namespace std::chrono_literals;

struct World {
  TempHome home;
  std::string notice_file = home.path() + "/notice.txt";
  std::unique_ptr<StandInService> service;
  World() {
    testing::WriteWholeFile(notice_file, "");
    service = std::make_unique<StandInService>(std::vector<std::string>{"--notice", notice_file});
    g_setenv("YLCS_SERVICE_HOST", service->host().c_str(), TRUE);
  }
};
// Set in main before any test runs; every test and NoticeText dereference it.
World* g_world = nullptr;

// Builds one notice line of seven '|'-separated fields ending in CR LF; the picture field is left
// empty when picture is false, and passing an empty text with a picture gives the picture-only
// notice.
std::string NoticeText(const std::string& text, bool picture) {
  const std::string host = g_world->service->host();
  return "n-1|2099-12-31|云岭传说新服「青云新区」今日开启|http://" + host + "/news.htm|" + text + "|" +
         (picture ? "http://" + host + "/notice/ylcskelvo.jpg" : "") + "|1\r\n";
}

class PopInfoDlg : public ::testing::Test {
 protected:
  // The settings file and PopWnd.jpg are removed so no earlier acceptance or dismissal decides
  // whether the pop-up shows.
  void SetUp() override {
    ASSERT_NE(g_world->service->port(), 0);
    std::filesystem::remove(ProgramFolderSettingsFile());
    std::filesystem::remove(ProgramFolder() + "PopWnd.jpg");
  }
  void TearDown() override {
    if (popup_) popup_->DestroyWindow();
    std::filesystem::remove(ProgramFolderSettingsFile());
    std::filesystem::remove(ProgramFolder() + "PopWnd.jpg");
  }
  // Rewrites the file the service serves, then builds a new pop-up from what FetchNotice returns;
  // assigning popup_ drops the previous dialog object. The window is shown only when the dialog
  // decided to show it.
  void Open(const std::string& notice) {
    testing::WriteWholeFile(g_world->notice_file, notice);
    popup_ = std::make_unique<CPopInfoDlg>(nullptr, FetchNotice());
    ASSERT_TRUE(popup_->Create());
    if (popup_->decided_to_show()) popup_->ShowWindow(true);
  }
  std::unique_ptr<CPopInfoDlg> popup_;
};

TEST_F(PopInfoDlg, EachLayoutSitsInTheWorkAreaCornerOnTop) {
  struct Case {
    const char* name;
    std::string notice;
    NoticeLayout layout;
    int width, height;
  };
  const Case cases[] = {
      {"picture-and-text",
       NoticeText("开服七天每日登录领取坐骑碎片，首次充值返还双倍元宝，快来青云新区与仙友们一同修行吧！",
                  true),
       NoticeLayout::PictureAndText, 250, 191},
      {"picture-only", NoticeText("", true), NoticeLayout::PictureOnly, 160, 212},
      {"text-only",
       NoticeText("开服七天每日登录领取坐骑碎片，首次充值返还双倍元宝，快来青云新区与仙友们一同修行吧！",
                  false),
       NoticeLayout::TextOnly, 250, 167},
  };
  // Each case starts without a settings file, so the previous case's stored notice cannot suppress
  // this one.
  for (const Case& c : cases) {
    std::filesystem::remove(ProgramFolderSettingsFile());
    Open(c.notice);
    ASSERT_TRUE(popup_->decided_to_show()) << c.name;
    EXPECT_EQ(popup_->layout(), c.layout) << c.name;
    EXPECT_TRUE(WaitFor([&] { return popup_->IsWindowVisible(); })) << c.name;
    const Rect work = popup_->GetWorkArea();
    EXPECT_TRUE(WaitFor([&] {
      const Rect r = popup_->GetWindowRect();
      return r.right == work.right && r.bottom == work.bottom;
    })) << c.name;
    EXPECT_EQ(popup_->GetWindowRect().width(), c.width) << c.name;
    EXPECT_EQ(popup_->GetWindowRect().height(), c.height) << c.name;
    // Accepted: the first line of the notice is stored, dismissal not yet.
    EXPECT_EQ(ReadPopInfo(), c.notice.substr(0, c.notice.find('\r'))) << c.name;
    EXPECT_EQ(ReadPopEnable(), "1") << c.name;
    // The predicate never holds, so this only keeps the main loop running 1.5 s, letting the
    // pop-up paint before the screenshot.
    WaitFor([] { return false; }, 1500ms);
    const std::string shot = std::string(YLCS_TEST_OUTPUT) + "/notice-" + c.name + ".png";
    // ImageMagick's import captures the whole root window into the test output folder.
    EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);
    popup_->DestroyWindow();
    popup_.reset();
  }
}

TEST_F(PopInfoDlg, CloseBoxDismissesMinimiseWritesNothing) {
  const std::string notice = NoticeText("正文", false);
  Open(notice);
  ASSERT_TRUE(popup_->decided_to_show());
  // A minimise hides the window, yet the enable value stays "1", so the next Open shows the same
  // notice again.
  popup_->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return !popup_->IsWindowVisible(); }));
  EXPECT_EQ(ReadPopEnable(), "1");
  popup_->DestroyWindow();

  Open(notice);  // not dismissed: shown again
  ASSERT_TRUE(popup_->decided_to_show());
  popup_->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  ASSERT_TRUE(WaitFor([&] { return !popup_->IsWindowVisible(); }));
  EXPECT_EQ(ReadPopEnable(), "0");
  popup_->DestroyWindow();

  Open(notice);  // the CR LF notice stays dismissed
  EXPECT_FALSE(popup_->decided_to_show());
  EXPECT_FALSE(popup_->IsWindowVisible());
}

TEST_F(PopInfoDlg, MalformedOrMissingNoticeShowsNothingAndWritesNothing) {
  // A line with only six fields and no line end, then an empty notice file; neither may create a
  // settings file.
  for (const std::string& notice : {std::string("id|2099-12-31|标题|link|正文|pic"), std::string()}) {
    Open(notice);
    EXPECT_FALSE(popup_->decided_to_show());
    EXPECT_FALSE(std::filesystem::exists(ProgramFolderSettingsFile()));
    popup_->DestroyWindow();
  }
}

}  // namespace
}  // namespace ylcs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The toolkit is initialised before World is built; world lives on main's stack for all of
  // RUN_ALL_TESTS.
  if (!ylcs::InitToolkit(&argc, &argv)) return 1;
  ylcs::World world;
  ylcs::g_world = &world;
  return RUN_ALL_TESTS();
}
