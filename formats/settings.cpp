// The options bound to saveSettings.
#include "formats/settings.h"

#include "frame/settings.h"

void BindSaveSettings() {
  BindOption("splitfactor", &saveSettings.splitfactor);
  BindOption("bsp", &saveSettings.bsp);
}
