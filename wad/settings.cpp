// The options bound to wadSettings.
#include "wad/settings.h"

#include "frame/settings.h"

// Ties four option names to three wadSettings fields, with `file` and `pwad` sharing one list.
void BindWadSettings() {
  BindOption("main", &wadSettings.main);
  BindOption("file", &wadSettings.patchWads);
  BindOption("pwad", &wadSettings.patchWads);
  BindOption("gamedef", &wadSettings.gamedef);
}
