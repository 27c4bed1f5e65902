// The keys the editor has beyond its first help page: one table, drawn as the help screen's
// second page and listed in the README and the manual page.
#pragma once

#include <cstddef>

// One line of the second help page: the keys and what they do.
struct HelpKey {
  const char* keys;  // at most 11 characters, e.g. "Ctrl+Z"
  const char* text;  // at most 32 characters
};

// The table, in the order the page shows it.
extern const HelpKey kMoreHelpKeys[];
extern const size_t kMoreHelpKeyCount;
// The 3D view's keys, on a page of their own after those.
extern const HelpKey kView3DHelpKeys[];
extern const size_t kView3DHelpKeyCount;
