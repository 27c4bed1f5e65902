// The options bound to mapSettings.
#include "map/settings.h"

#include "frame/settings.h"

// Each option is given the address of a member of the one global mapSettings, which lasts the
// whole run; ResetMapSettings assigns into that same object, so these addresses stay valid.
void BindMapSettings() {
  BindOption("walltexture", &mapSettings.walltexture);
  BindOption("lowertexture", &mapSettings.lowertexture);
  BindOption("uppertexture", &mapSettings.uppertexture);
  BindOption("floortexture", &mapSettings.floortexture);
  BindOption("ceiltexture", &mapSettings.ceiltexture);
  BindOption("doortrack", &mapSettings.doortrack);
  BindOption("doortexture", &mapSettings.doortexture);
  BindOption("floorheight", &mapSettings.floorheight);
  BindOption("ceilheight", &mapSettings.ceilheight);
}
