// The options bound to uiSettings.
#include "ui/settings.h"

#include "frame/settings.h"

// Ties each uiSettings field to an option name by its address; ResetUiSettings assigns in place,
// so the bound addresses stay valid after a reset.
void BindUiSettings() {
  BindOption("video", &uiSettings.video);
  BindOption("bgi", &uiSettings.bgi);
  BindOption("uiscale", &uiSettings.uiscale);
  BindOption("fakecursor", &uiSettings.fakecursor);
  BindOption("cirruscursor", &uiSettings.cirruscursor);
  BindOption("squarecircles", &uiSettings.squarecircles);
  BindOption("infobar", &uiSettings.infobar);
  BindOption("expert", &uiSettings.expert);
}
