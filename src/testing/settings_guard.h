#pragma once
// Test helper: a test that changes the process-wide settings holds a SettingsGuard, which
// puts the settings back as they were when the guard goes, also when an assertion ends
// the test early, so no later test runs with them changed.

#include "runtime/settings.h"

namespace testing_support {

class SettingsGuard {
 public:
  SettingsGuard() : saved_(settings()) {}
  ~SettingsGuard() { settings() = saved_; }
  SettingsGuard(const SettingsGuard&) = delete;
  SettingsGuard& operator=(const SettingsGuard&) = delete;

 private:
  Settings saved_;
};

}  // namespace testing_support
