#pragma once

// Prints message on standard error as it stands and ends the program with status -1.
[[noreturn]] void fatal_error(const char* message);
