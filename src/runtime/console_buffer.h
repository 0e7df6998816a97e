#pragma once

// Gives standard error, the console of a run, a buffer of its own. Every warning is a line
// there; unbuffered, each line is a system call of its own, which on a damaged log (a
// warning for nearly every line) costs more than reading the log. The text and its order
// stay the same: the run flushes the buffer before each game is read and at the end of
// each phase, fatal_error before it ends the run, and exit at the end.
// Call before anything is written to standard error.
void buffer_console();
