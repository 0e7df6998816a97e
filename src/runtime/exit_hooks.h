#pragma once
// What must still be done when the run ends early. Only fatal_error ends the program
// early; before it exits, it runs the exit hooks of the objects alive at that moment, so
// that no file the run is writing is left half done and no thread is still writing into a
// stdio stream while the program closes them. A hook belongs to an object: it is
// registered when the ExitHook is made and removed when it is destroyed.
//
// The hooks run step by step in the order of ExitStep, whatever order their objects were
// made in; within one step, the hook made last runs first.

#include <functional>

enum class ExitStep {
  // 1. Every chart pool waits until the charts handed over to it are in their files: then
  //    no worker thread writes any more, and what the pages link to is on disk.
  finish_charts,
  // 2. The files not complete are dropped: their temporary files go, and the old files
  //    stay as they were (all threads are quiet by now).
  discard_files,
};

class ExitHook {
 public:
  // Registers action to be run at step when the run ends early. Needs no memory beyond
  // the action itself, so it cannot fail.
  ExitHook(ExitStep step, std::function<void()> action);
  // Removes the hook: the object it served is gone, or its work is done.
  ~ExitHook();
  ExitHook(const ExitHook&) = delete;
  ExitHook& operator=(const ExitHook&) = delete;

 private:
  friend void run_exit_hooks();
  ExitStep step_;
  std::function<void()> action_;
  ExitHook* older_ = nullptr;  // the hook registered before this one that is still alive
  ExitHook* newer_ = nullptr;
};

// Runs every registered hook, in the order above, on the calling thread; called by
// fatal_error. Runs once: a second call (a hook that itself ends the run) does nothing.
void run_exit_hooks();
