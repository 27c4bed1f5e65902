// The start-up's settings, and the binding of every module's settings to the option table.
#pragma once

#include <cstdint>
#include <string>

// What start-up reads and prints.
struct AppSettings {
  std::string config = "VORN.INI";  // the configuration file
  int16_t reminder1 = 1;            // the welcome box is printed
};
extern AppSettings appSettings;

// Binds every option to the variable of the module that owns it; done first at start-up.
void BindAllSettings();
// Every module's settings back to their defaults, and no option counts as given (for tests).
void ResetAllSettings();
