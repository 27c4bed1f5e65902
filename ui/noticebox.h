// A notice of many lines, for what does not fit ShowNotice's two: a program's error output,
// the names of what was looked for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Shows `lines` in a box in the middle of the screen and waits for any key: the first
// `headingLines` in WHITE, the others (quoted text) in BLACK. A line wider than the screen is
// broken at a blank, or cut; lines past what the screen holds are left out; characters the
// font cannot show appear as '?'.
void ShowLongNotice(const std::vector<std::string>& lines, size_t headingLines);
