// The program's entry point: main calls it, and so do tests that run the
// whole program in a child process.
#pragma once

// Runs the program with its command line (the first argument, when it names
// a file, opens after start-up) and returns the process exit status.
int VerlomeMain(int argc, char* argv[]);
