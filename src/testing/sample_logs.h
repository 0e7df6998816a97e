#pragma once
// Test helpers: the logs the tests read besides their fixtures, a log written by the
// generator and the real server log beside the project (absent on some machines).

#include <gtest/gtest.h>

#include <string>

#include "testing/command.h"

namespace testing_support {

// The real log of a server, when the folder of shared logs is there.
inline const std::string kRealLog = KORVANE_SOURCE_DIR "/../shared/logs/real-ioq3-deathmatch.log";

// The real logs of an OSP server beside the project (absent on some machines): one match of
// three players, and three warmup maps without an Exit line.
inline const std::string kOspFfaLog = KORVANE_SOURCE_DIR "/../shared/logs/osp-ffa.log";
inline const std::string kOspWarmupsLog = KORVANE_SOURCE_DIR "/../shared/logs/osp-warmups.log";

// The log the generator writes for its arguments.
inline std::string generated_log(const std::string& args) {
  const CommandResult result = run_command(std::string(KORVANE_LOGGEN) + " " + args);
  EXPECT_EQ(result.status, 0) << args;
  return result.output;
}

}  // namespace testing_support
