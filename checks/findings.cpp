// What the checks share to write their findings.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "level/level.h"

// Formats report lines, packs them into findings and reads a SideDef's 8-byte texture fields. Text
// past 159 characters is cut, since vsnprintf keeps the last of the 160 bytes for the NUL.
std::string ReportLine(const char* format, ...) {
  char text[160];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// The repair stays at kNone; a caller offering one sets it on the result.
Finding FindingAbout(FindingKind kind, int16_t type, int16_t n, std::string line1, std::string line2,
                     int32_t step) {
  Finding finding;
  finding.kind = kind;
  finding.objectType = type;
  finding.object = n;
  finding.text.push_back(std::move(line1));
  if (!line2.empty()) finding.text.push_back(std::move(line2));
  finding.step = step;
  return finding;
}

bool MissingTexture(const char (&name)[8]) { return name[0] == '-' && name[1] == '\0'; }

// An 8-character name has no NUL, so strnlen bounds the read.
std::string FieldName(const char (&name)[8]) { return std::string(name, strnlen(name, 8)); }

// Returns a reference into side, so writing through it changes that SideDef.
char (&SideDefTexture(SideDef& side, TexturePart part))[8] {
  switch (part) {
    case TexturePart::kUpper: return side.upperTexture;
    case TexturePart::kLower: return side.lowerTexture;
    default: return side.normalTexture;
  }
}
