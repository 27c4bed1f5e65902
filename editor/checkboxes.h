// The boxes of the level checks: the statistics, the notice asking to wait while a check
// runs, and the failure box a finding is shown in.
#pragma once

#include <cstdint>

// A screen position of -1 (either coordinate) centres the box on that axis.

// The statistics box with the count and size of each kind of record; waits for a key.
void ShowObjectCounts(int16_t x, int16_t y);

// The box that asks the user to wait while a check runs; returns at once.
void ShowCheckingNotice(int16_t x, int16_t y);

// The failure box of one report (line2 may be nullptr), logged line by line; waits for a key.
// True when that key was Esc (for a fatal report the caller shows the object whatever the key).
bool ShowVerifyFailure(int16_t x, int16_t y, const char* line1, const char* line2, bool fatal);
