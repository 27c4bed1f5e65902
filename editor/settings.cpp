// The options bound to editorSettings.
#include "editor/settings.h"

#include "frame/settings.h"

// Hands BindOption each option's name with the address of its editorSettings field, a global that
// outlives the call.
void BindEditorSettings() {
  BindOption("zoom", &editorSettings.zoom);
  BindOption("swapbuttons", &editorSettings.swapbuttons);
  BindOption("qisquit", &editorSettings.qisquit);
  BindOption("addselbox", &editorSettings.addselbox);
  BindOption("largescroll", &editorSettings.largescroll);
  BindOption("select0", &editorSettings.select0);
  BindOption("thingangle", &editorSettings.thingangle);
  BindOption("autosave", &editorSettings.autosave);
  BindOption("undomemory", &editorSettings.undomemory);
  BindOption("testport", &editorSettings.testport);
  // No range is given here: FilesOfTest clamps the field to 1..5 before a test, so 9 becomes 5.
  BindOption("testskill", &editorSettings.testskill);
  BindOption("testargs", &editorSettings.testargs);
}
