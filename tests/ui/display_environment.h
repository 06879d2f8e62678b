#pragma once
// A virtual display for a whole test program, opened before the toolkit (a gtest environment):
// the program's tests may move the pointer, type keys and change the keyboard there without
// disturbing tests that run beside them. `display` names it for commands run against it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "program/ui/toolkit.h"

// Last: the X headers' macros clash with ordinary names.
#include "private_desktop.h"

namespace ylcs::testing {

class DisplayEnvironment : public ::testing::Environment {
 public:
  explicit DisplayEnvironment(std::string screen = "1024x768x24") : screen_(std::move(screen)) {}

  void SetUp() override {
    desktop_ = std::make_unique<PrivateDesktop>(/*window_manager=*/false, screen_);
    ASSERT_FALSE(desktop_->name().empty()) << "Xvfb did not start";
    display = desktop_->name();
    setenv("DISPLAY", display.c_str(), 1);
    int argc = 0;
    char** argv = nullptr;
    ASSERT_TRUE(InitToolkit(&argc, &argv));
  }
  void TearDown() override { desktop_.reset(); }

  static inline std::string display;

 private:
  std::string screen_;
  std::unique_ptr<PrivateDesktop> desktop_;
};

}  // namespace ylcs::testing
