// The text-mode command shell: one command per line, run until Quit.
#pragma once

// Reads and runs commands from standard input until Quit or the end of the input.
void CommandShell();
