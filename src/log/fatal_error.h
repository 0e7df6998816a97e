#pragma once

// Prints the formatted message on standard error, runs the exit hooks of the objects
// alive (log/exit_hooks.h) and ends the program with status -1 (255). The only way the
// program ends early.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The new-handler of the program: memory that cannot be had ends the run with
// "Malloc failed".
[[noreturn]] void on_memory_exhausted();
