// The options bound to gameDefSettings.
#include "gamedef/settings.h"

#include "frame/settings.h"

void BindGameDefSettings() {
  BindOption("color2", &gameDefSettings.color2);
}
