// Placeholder for the menus until they land.
#include "ui/menus.h"

// Menus that paint nothing and return at once, without reading a key.
void PaintMenuEntry(int16_t, int16_t, int16_t, const char*, int16_t, bool) {}
int16_t RunMenu(int16_t, int16_t, const char*, int16_t, const int16_t*, const char* const*,
                const int16_t*) {
  // 0 is the cancelled result; chosen entries count from 1.
  return 0;
}
int16_t NumberedMenu(int16_t, int16_t, const char*, std::initializer_list<const char*>) { return 0; }
int16_t PullDownMenu(int16_t, int16_t, std::initializer_list<PullDownEntry>) { return 0; }
