// The program's entry point: main calls it, and so do tests that run the
// whole program in a child process.
#pragma once

// Runs the program with its command line (the first argument, when it names
// a file, opens after start-up) and returns the process exit status.
// "--play-demo FILE" plays that demonstration and ends the program when it
// ends: 0 played to the end, 1 stopped early (a script error, Esc), 2 the
// file cannot be read or the option lacks its file.
int VerlomeMain(int argc, char* argv[]);
