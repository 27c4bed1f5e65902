// The options bound to opsSettings.
#include "ops/settings.h"

#include "frame/settings.h"

void BindOpsSettings() {
  BindOption("vertconf", &opsSettings.vertconf);
}
