#pragma once
// The fixture of the road tests: the launcher run as a player runs it, in a home of its own,
// against a stand-in service of its own that records every request, on the suite's display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road_driver.h"
#include "stand_in_service.h"

namespace ylcs::testing {

class RoadTest : public ::testing::Test {
 protected:
  // The service serves the files of a folder of this home (content/) before its own.
  struct WithContentFolder {};

  RoadTest() = default;
  explicit RoadTest(WithContentFolder) : service_(ServiceOptions({"--content", home_.path() + "/content"})) {}

  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_NE(service_.port(), 0);
    service_.ServeTheProgram();
  }
  void TearDown() override {
    KillProcess(main_);
    // The pointer leaves the screen's windows alone for the next test.
    XDo({"mousemove", "5", "1070"});
  }

  std::string RequestsLog() const { return home_.path() + "/requests.log"; }
  std::string RequestsSeen() const { return ReadWholeFile(RequestsLog()); }

  TempHome home_;
  StandInService service_{ServiceOptions({})};
  pid_t main_ = -1;           // the launcher's first process
  WindowId main_window_ = 0;  // its main window, once found

 private:
  std::vector<std::string> ServiceOptions(std::vector<std::string> more) const {
    more.insert(more.begin(), {"--requests-log", home_.path() + "/requests.log"});
    return more;
  }
};

}  // namespace ylcs::testing
