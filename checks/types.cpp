// The type and tag check: numbers the game definition gives no meaning, and the LineDefs of
// the Boom family whose action reaches the objects of their tag when nothing has that tag.
#include <cstdint>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "gamedef/generalized.h"
#include "gamedef/types.h"
#include "level/level.h"

namespace {

// What the objects of a LineDef's tag are, for an action that needs some.
enum class TagUse : uint8_t {
  kSectors,          // the Sectors of the tag
  kOtherLines,       // the other LineDefs of the tag: walls to scroll, where a teleport leads
  kLinesUnlessZero,  // tag 0 means the LineDef itself
};

struct TaggedAction {
  int16_t first, last;  // type numbers
  TagUse use;
  const char* what;     // for the report: "The %s does nothing"
};

const TaggedAction kTaggedActions[] = {
    {213, 213, TagUse::kSectors, "light transfer"},
    {261, 261, TagUse::kSectors, "light transfer"},
    {242, 242, TagUse::kSectors, "height transfer"},
    {271, 272, TagUse::kSectors, "sky transfer"},
    {223, 223, TagUse::kSectors, "friction"},
    {224, 226, TagUse::kSectors, "pusher"},
    {214, 217, TagUse::kSectors, "scroller"},
    {245, 248, TagUse::kSectors, "scroller"},
    {250, 253, TagUse::kSectors, "scroller"},
    {218, 218, TagUse::kOtherLines, "wall scroller"},
    {249, 249, TagUse::kOtherLines, "wall scroller"},
    {254, 254, TagUse::kOtherLines, "wall scroller"},
    {1024, 1026, TagUse::kOtherLines, "wall scroller"},
    {260, 260, TagUse::kLinesUnlessZero, "translucency"},
    {243, 244, TagUse::kOtherLines, "line teleport"},
    {262, 267, TagUse::kOtherLines, "line teleport"},
};

constexpr int kFirstPushTrigger = 6;  // D1 and DR act on the LineDef's own back Sector

// What the LineDef's type needs of its tag, or nullptr when nothing.
const TaggedAction* TaggedActionOf(const LineDef& line) {
  static const TaggedAction kGeneralized = {0, 0, TagUse::kSectors, "generalized action"};
  for (const TaggedAction& action : kTaggedActions) {
    if (line.type >= action.first && line.type <= action.last) return &action;
  }
  const GeneralizedValue value = DecodeGeneralizedLineDef(line.type);
  if (value.category != nullptr && value.fields[0] < kFirstPushTrigger) return &kGeneralized;
  return nullptr;
}

bool SectorHasTag(int16_t tag) {
  for (const Sector& sector : levelData.sectorArray) {
    if (sector.tag == tag) return true;
  }
  return false;
}

bool LineDefHasTag(int16_t tag, int16_t except) {
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    if (n != except && levelData.lineDefArray[n].tag == tag) return true;
  }
  return false;
}

// Whether the tag reaches what the action needs.
bool TagReaches(const LineDef& line, int16_t n, TagUse use) {
  switch (use) {
    case TagUse::kSectors: return line.tag != 0 && SectorHasTag(line.tag);
    case TagUse::kOtherLines: return line.tag != 0 && LineDefHasTag(line.tag, n);
    case TagUse::kLinesUnlessZero: return true;
  }
  return true;
}

Finding Warning(int16_t type, int16_t n, std::string line1, std::string line2) {
  return FindingAbout(FindingKind::kWarning, type, n, std::move(line1), std::move(line2), 0);
}

}  // namespace

std::vector<Finding> FindTypeAndTagFaults() {
  std::vector<Finding> findings;
  const char* const kUnknown = "The game definition gives this number no meaning";
  for (int16_t n = 0; n < levelData.thingCount(); ++n) {
    const int16_t type = levelData.thingArray[n].type;
    if (!ThingTypeKnown(type)) {
      findings.push_back(Warning(OBJ_THINGS, n, ReportLine("Thing #%d has an unknown type (%d)", n, type), kUnknown));
    }
  }
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    if (!LineDefTypeKnown(line.type)) {
      findings.push_back(
          Warning(OBJ_LINEDEFS, n, ReportLine("LineDef #%d has an unknown type (%d)", n, line.type), kUnknown));
      continue;
    }
    const TaggedAction* action = TaggedActionOf(line);
    if (action == nullptr || TagReaches(line, n, action->use)) continue;
    const bool lines = action->use == TagUse::kOtherLines;
    const std::string line1 =
        line.tag == 0 ? ReportLine("LineDef #%d (type %d) has no tag", n, line.type)
                      : ReportLine("LineDef #%d (type %d): no %s has tag %d", n, line.type,
                                   lines ? "other LineDef" : "Sector", line.tag);
    findings.push_back(Warning(OBJ_LINEDEFS, n, line1, ReportLine("The %s does nothing", action->what)));
  }
  for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
    const int16_t type = levelData.sectorArray[n].type;
    if (!SectorTypeKnown(type)) {
      findings.push_back(Warning(OBJ_SECTORS, n, ReportLine("Sector #%d has an unknown type (%d)", n, type), kUnknown));
    }
  }
  return findings;
}
