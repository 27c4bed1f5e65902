// The program's start-up and shut-down sequence.
#pragma once

// Runs VORN from start-up through the shell to shut-down; returns the exit code (0).
// Fatal errors and the usage text end the process from inside.
int RunVorn(int argc, char** argv);
