#pragma once
// The fixture of the road tests: the launcher run as a player runs it, in a home of its own,
// against a stand-in service of its own that records every request, on the suite's display.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "road_driver.h"
#include "round_trip.h"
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

  // Starts the launcher (`args` after the program) with its processes printing the steps they
  // go through (YLCS_TRACE) into this home's trace.log: a test waits for a step, not for a while.
  pid_t StartTraced(const std::vector<std::string>& args) {
    std::vector<std::string> command{"/bin/sh", "-c", "YLCS_TRACE=1 exec \"$@\" 2>>\"$0\"", TraceLog(),
                                     YLCSKELVO};
    command.insert(command.end(), args.begin(), args.end());
    return StartProcess(command);
  }
  std::string TraceLog() const { return home_.path() + "/trace.log"; }
  // How many times the launcher's processes have gone through a step whose text starts with `step`.
  int StepsTraced(const std::string& step) const {
    std::istringstream lines(ReadWholeFile(TraceLog()));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
      // "ylcs-trace <pid> <milliseconds> <step>"
      const auto at = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
      if (line.starts_with("ylcs-trace ") && at != std::string::npos &&
          line.compare(at + 1, step.size(), step) == 0)
        ++count;
    }
    return count;
  }
  // A round trip (round_trip.h) with the main window. Its caption stays pending for this test's
  // process, which never brings a frame.
  void RoundTrip(WindowId main_window) { ASSERT_TRUE(ylcs::testing::RoundTrip(main_window)); }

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
