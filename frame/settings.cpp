// The frame's own options, bound to frameSettings.
#include "frame/settings.h"

void BindFrameSettings() {
  BindOption("debug", &frameSettings.debug);
  BindOption("quiet", &frameSettings.quiet);
  BindOption("quieter", &frameSettings.quieter);
}

void ResetFrameSettings() {
  frameSettings = FrameSettings();
  ForgetGivenOptions();
}
