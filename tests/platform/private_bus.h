#pragma once
// A D-Bus session bus of a test's own, listening in a folder of the test; nothing is started on
// demand on it (a service missing is missing, not launched from the system).

#include <cstdio>
#include <fstream>
#include <string>

#include "process_driver.h"

namespace ylcs::testing {

struct PrivateBus {
  pid_t daemon = -1;
  std::string address;  // empty when the daemon did not start
};

inline PrivateBus StartPrivateBus(const std::string& folder) {
  const std::string config = folder + "/bus.conf";
  std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << folder
                        << R"(/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
  PrivateBus bus;
  FILE* out = nullptr;
  bus.daemon = StartProcess(
      {"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"}, &out);
  const std::string address = ReadLine(out);
  if (out) fclose(out);
  if (address != "<end>") bus.address = address;
  return bus;
}

}  // namespace ylcs::testing
