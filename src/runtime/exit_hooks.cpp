#include "runtime/exit_hooks.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// The hooks alive, as a list through the hooks themselves, so that registering one never
// asks for memory (the run may be ending because there is none).
std::mutex hooks_mutex;
ExitHook* newest_hook = nullptr;
std::atomic<bool> hooks_run{false};

constexpr ExitStep kStepOrder[] = {ExitStep::finish_charts, ExitStep::discard_files};

}  // namespace

ExitHook::ExitHook(ExitStep step, std::function<void()> action)
    : step_(step), action_(std::move(action)) {
  std::lock_guard<std::mutex> lock(hooks_mutex);
  older_ = newest_hook;
  if (older_) older_->newer_ = this;
  newest_hook = this;
}

ExitHook::~ExitHook() {
  // Once the hooks have run the program is ending: the list is walked no more, and a hook
  // that ends the run again (exit destroying the objects of the program) must not wait
  // for the lock the walk holds.
  if (hooks_run.load()) return;
  std::lock_guard<std::mutex> lock(hooks_mutex);
  if (older_) older_->newer_ = newer_;
  if (newer_) {
    newer_->older_ = older_;
  } else {
    newest_hook = older_;
  }
}

void run_exit_hooks() {
  if (hooks_run.exchange(true)) return;
  // Held while the hooks run: no hook can be removed under the walk. A hook never makes
  // or removes one, and one that ends the run again returns above without locking.
  std::lock_guard<std::mutex> lock(hooks_mutex);
  for (ExitStep step : kStepOrder) {
    for (ExitHook* hook = newest_hook; hook; hook = hook->older_) {
      if (hook->step_ == step && hook->action_) hook->action_();
    }
  }
}
