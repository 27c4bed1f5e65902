// The settings of the screen layer, each bound to its option.
#pragma once

#include <cstdint>
#include <string>

// The screen: its mode, what it draws and whether it asks for confirmations.
struct UiSettings {
  int16_t video = 2;          // the video mode, 0..5; 5 follows the window
  std::string bgi = "VESA";   // the video driver of old, kept for the configuration file
  int16_t uiscale = 0;        // device pixels per screen pixel of the window-sized mode; 0: by density
  int16_t fakecursor = 0;     // kept for the configuration file: the editor draws a cursor of
                              // its own exactly when there is no mouse (screen.fakeCursor)
  int16_t cirruscursor = 0;   // a hardware cursor of old, kept for the configuration file
  int16_t squarecircles = 0;  // the ruler draws squares
  int16_t infobar = 1;        // the info bar is shown under the map
  int16_t expert = 0;         // no prompts for confirmation
};
inline UiSettings uiSettings;
// uiSettings back to its defaults (for tests).
inline void ResetUiSettings() { uiSettings = UiSettings(); }
// Binds the options of these settings to uiSettings (apart, so that a program reading no
// options links no option reader).
void BindUiSettings();
