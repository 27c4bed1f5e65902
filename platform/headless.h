// What tests use to drive the headless backend: a script loaded in place of VORN_INPUT, and
// the error beeps heard since.
#pragma once

#include <string>

// Replaces the rest of the input queue with the items of `script` (the headless script
// language) and resets the pointer, buttons, shift state and beep count. A script that
// cannot be read is a platform failure naming its line.
void HeadlessLoadScript(const std::string& script);
// Error beeps counted since the script was loaded.
int HeadlessBeepCount();
