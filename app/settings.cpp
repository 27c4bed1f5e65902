// The start-up's settings record, and the one place that binds every module's settings.
#include "app/settings.h"

#include "editor/settings.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "gamedef/settings.h"
#include "map/settings.h"
#include "ops/settings.h"
#include "ui/settings.h"
#include "wad/settings.h"

// Ties the option table to the variables behind it and restores their defaults. A module that
// gains settings needs a call in both functions: without the first its options reach no variable,
// without the second values leak from one test to the next.
AppSettings appSettings;

void BindAllSettings() {
  BindFrameSettings();
  BindGameDefSettings();
  BindWadSettings();
  BindSaveSettings();
  BindUiSettings();
  BindMapSettings();
  BindOpsSettings();
  BindEditorSettings();
  BindOption("config", &appSettings.config);
  BindOption("reminder1", &appSettings.reminder1);
}

void ResetAllSettings() {
  ResetFrameSettings();
  ResetGameDefSettings();
  ResetWadSettings();
  ResetSaveSettings();
  ResetUiSettings();
  ResetMapSettings();
  ResetOpsSettings();
  ResetEditorSettings();
  // Assigns into the same object, so the field addresses given to BindOption stay good.
  appSettings = AppSettings();
}
