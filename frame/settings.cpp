// The program-wide settings record.
#include "frame/settings.h"

Settings settings;

void ResetSettings() { settings = Settings(); }
