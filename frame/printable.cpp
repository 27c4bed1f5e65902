// Names and messages made safe to print on a terminal.
#include "frame/printable.h"

namespace {

bool SteersTerminal(unsigned char c) { return c < 32 || c == 127; }

}  // namespace

std::string PrintableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (SteersTerminal(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}

std::string PrintableMessage(std::string_view message) {
  std::string shown(message);
  for (char& c : shown) {
    if (c != '\n' && c != '\t' && SteersTerminal(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}
