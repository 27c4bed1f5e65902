// The settings of the map primitives, each bound to its option.
#pragma once

#include <cstdint>
#include <string>

// What new and repaired objects get: textures, flats and heights.
struct MapSettings {
  std::string walltexture = "GSTONE1";
  std::string lowertexture = "GSTONE1";
  std::string uppertexture = "GSTONE1";
  std::string floortexture = "DEM1_6";
  std::string ceiltexture = "DEM1_5";
  std::string doortrack = "DOORTRAK";
  std::string doortexture = "MARBFAC3";
  int16_t floorheight = 0;
  int16_t ceilheight = 128;
};
inline MapSettings mapSettings;
// mapSettings back to its defaults (for tests).
inline void ResetMapSettings() { mapSettings = MapSettings(); }
// Binds the options of these settings to mapSettings (apart, so that a program reading no
// options links no option reader).
void BindMapSettings();
