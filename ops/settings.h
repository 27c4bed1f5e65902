// The settings of the map operations, each bound to its option.
#pragma once

#include <cstdint>

// How the operations on the map ask.
struct OpsSettings {
  int16_t vertconf = 0;  // merging vertices asks first
};
inline OpsSettings opsSettings;
// opsSettings back to its defaults (for tests).
inline void ResetOpsSettings() { opsSettings = OpsSettings(); }
// Binds the options of these settings to opsSettings (apart, so that a program reading no
// options links no option reader).
void BindOpsSettings();
