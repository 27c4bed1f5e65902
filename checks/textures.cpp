// The texture checks: Sector flats and heights the game cannot draw, the wall textures each
// LineDef side needs (with the defaults of the settings offered), and names that are in no
// list of the main WAD.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "frame/printable.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "map/settings.h"
#include "wad/wad.h"

namespace {

// Builds two lists of findings from the level in levelData without changing it.
// FindMissingTextures reports first what SectorFault finds, as errors, then what LineDefTextures
// finds, as warnings whose repair sets a default name from mapSettings. FindUnknownTextureNames
// compares the flat and wall names with nameLists through NameInList, and attaches no repair. Both
// take the level and the lists as they stand at the call, so the numbers in a finding hold until
// objects are renumbered.
constexpr int32_t kMaxSectorHeight = 1023;  // map units from floor to ceiling

// The steps of the LineDefs' tests come after those of the Sectors' errors, four a LineDef.
constexpr int32_t kLineDefSteps = 32768;

const char* const kBrainDamaged = "You probaly used a brain-damaged editor to do that...";

// The first fault of Sector n that the game cannot survive, with its second line.
bool SectorFault(int16_t n, std::string& line1, const char*& line2) {
  // The tests form one chain, so a Sector with no ceiling texture and a floor above its ceiling
  // gives a single finding, the one for the texture. line1 and line2 are written only when the
  // result is true.
  const Sector& sector = levelData.sectorArray[n];
  if (MissingTexture(sector.ceilingTexture)) {
    line1 = ReportLine("Error: Sector #%d has no Ceiling Texture", n);
    line2 = kBrainDamaged;
  } else if (MissingTexture(sector.floorTexture)) {
    line1 = ReportLine("Error: Sector #%d has no Floor Texture", n);
    line2 = kBrainDamaged;
  } else if (sector.floorHeight > sector.ceilingHeight) {
    line1 = ReportLine("Error: Sector #%d has its Ceiling lower than its Floor", n);
    line2 = "The textures will never be displayed if you cannot go there";
  } else if (int32_t(sector.ceilingHeight) - sector.floorHeight > kMaxSectorHeight) {
    // The difference is taken in 32 bits, so even a floor of -32768 under a ceiling of 32767 gives
    // 65535 without overflow. Exactly 1023 passes and 1024 is reported.
    line1 = ReportLine("Error: Sector #%d has its Ceiling too high", n);
    line2 = "The maximum difference allowed is 1023 (ceiling - floor)";
  } else {
    return false;
  }
  return true;
}

// The Sector a SideDef faces, or nullptr when the SideDef or its Sector number points nowhere.
const Sector* SectorFacing(int16_t side) {
  const int16_t sector = SectorOfSide(side);
  return sector >= 0 ? &levelData.sectorArray[sector] : nullptr;
}

// The comparison stops after eight bytes, so a field filled to its last byte needs no terminator.
// It includes the zero after the literal's six characters, so a longer name with the same start
// does not match.
bool IsSky(const char (&flat)[8]) { return strncmp(flat, "F_SKY1", 8) == 0; }

// There is no range check here: the caller must have seen a Sector behind this side first, as
// LineDefTextures does through SectorFacing.
bool Missing(int16_t side, TexturePart part) {
  return MissingTexture(SideDefTexture(levelData.sideDefArray[side], part));
}

// The warning about one missing texture, whose repair sets the default.
Finding DefaultOffered(int16_t lineDef, int16_t sideDef, TexturePart part, const std::string& wanted,
                       const char* format, int32_t step) {
  // The finding is about the LineDef but the repair lists the SideDef, because ApplyRepair sets
  // textures only for OBJ_SIDEDEFS.
  Repair repair{.action = RepairAction::kSetTexture, .type = OBJ_SIDEDEFS, .objects = {sideDef}, .part = part};
  SetEntryName(repair.texture, wanted.c_str());
  // The question shows the name read back from the repair's own field, so the user confirms what
  // would be written.
  const std::string shown = PrintableName(FieldName(repair.texture));
  Finding finding =
      FindingAbout(FindingKind::kWarning, OBJ_LINEDEFS, lineDef, ReportLine(format, lineDef, sideDef),
                   ReportLine("Do you want to set the texture to \"%s\" and continue?", shown.c_str()), step);
  finding.repair = std::move(repair);
  return finding;
}

// The textures LineDef n needs on its sides, each test at a step of its own.
void LineDefTextures(int16_t n, std::vector<Finding>& findings) {
  const LineDef& line = levelData.lineDefArray[n];
  const Sector* s1 = SectorFacing(line.firstSideDef);
  // Without a Sector on the first side there are no heights to compare and perhaps no SideDef to
  // index, so no test is made.
  if (s1 == nullptr) return;
  const Sector* s2 = SectorFacing(line.secondSideDef);
  const int16_t first = line.firstSideDef, second = line.secondSideDef;
  // LineDef 10 gets the steps 32808 to 32811, one for each possible test, so no two LineDefs share
  // a step.
  const int32_t step = kLineDefSteps + 4 * int32_t{n};
  auto offer = [&](int16_t side, TexturePart part, const std::string& wanted, const char* format, int test) {
    findings.push_back(DefaultOffered(n, side, part, wanted, format, step + test));
  };
  // A second side that leads to no Sector counts as absent, even when secondSideDef holds a
  // number.
  if (s2 == nullptr) {
    if (Missing(first, TexturePart::kNormal)) {
      offer(first, TexturePart::kNormal, mapSettings.walltexture,
            "Error in one-sided Linedef #%d: SideDef #%d has no normal texture", 0);
    }
    return;
  }
  // Sky on both sides waives the upper textures; the lower ones are still tested.
  const bool bothSky = IsSky(s1->ceilingTexture) && IsSky(s2->ceilingTexture);
  // The side with the higher ceiling shows the wall above the opening: with ceilings of 128 and
  // 96, the first side shows 32 units and needs the upper texture. Equal heights need none.
  if (s2->ceilingHeight < s1->ceilingHeight && Missing(first, TexturePart::kUpper) && !bothSky) {
    offer(first, TexturePart::kUpper, mapSettings.uppertexture,
          "Error in first SideDef of Linedef #%d: SideDef #%d has no upper texture", 0);
  }
  // Floors work the other way round: with 0 on the first side and 24 on the second, the first side
  // sees the step.
  if (s2->floorHeight > s1->floorHeight && Missing(first, TexturePart::kLower)) {
    offer(first, TexturePart::kLower, mapSettings.lowertexture,
          "Error in first SideDef of Linedef #%d: SideDef #%d has no lower texture", 1);
  }
  // This excludes the first side's upper test, as the two floor tests exclude each other, so a
  // two-sided LineDef gives at most two warnings.
  if (s1->ceilingHeight < s2->ceilingHeight && Missing(second, TexturePart::kUpper) && !bothSky) {
    offer(second, TexturePart::kUpper, mapSettings.uppertexture,
          "Error in second SideDef of Linedef #%d: SideDef #%d has no upper texture", 2);
  }
  if (s1->floorHeight > s2->floorHeight && Missing(second, TexturePart::kLower)) {
    offer(second, TexturePart::kLower, mapSettings.lowertexture,
          "Error in second SideDef of Linedef #%d: SideDef #%d has no lower texture", 3);
  }
}

// A warning when the name is missing from its list.
void NameListed(const char (&name)[8], const std::vector<std::string>& list, int16_t type, int16_t n,
                const char* line1Format, const char* line2Format, std::vector<Finding>& findings) {
  if (NameInList(name, list)) return;
  const std::string shown = PrintableName(FieldName(name));
  findings.push_back(
      FindingAbout(FindingKind::kWarning, type, n, ReportLine(line1Format, n), ReportLine(line2Format, shown.c_str())));
}

}  // namespace

std::vector<Finding> FindMissingTextures() {
  std::vector<Finding> findings;
  for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
    std::string line1;
    const char* line2 = nullptr;
    if (SectorFault(n, line1, line2)) {
      findings.push_back(FindingAbout(FindingKind::kError, OBJ_SECTORS, n, std::move(line1), line2));
    }
  }
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) LineDefTextures(n, findings);
  return findings;
}

std::vector<Finding> FindUnknownTextureNames() {
  std::vector<Finding> findings;
  const std::vector<std::string>& flats = nameLists.flatNames;
  const std::vector<std::string>& walls = nameLists.wallTextureNames;
  for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
    const Sector& sector = levelData.sectorArray[n];
    NameListed(sector.ceilingTexture, flats, OBJ_SECTORS, n, "Invalid Ceiling Texture in Sector #%d",
               "The name \"%s\" is not a Floor/Ceiling Texture", findings);
    NameListed(sector.floorTexture, flats, OBJ_SECTORS, n, "Invalid Floor Texture in Sector #%d",
               "The name \"%s\" is not a Floor/Ceiling Texture", findings);
  }
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
    // A side's "-" gets no exception here: it passes only if the list of wall textures holds it.
    const SideDef& side = levelData.sideDefArray[n];
    NameListed(side.upperTexture, walls, OBJ_SIDEDEFS, n, "Invalid Upper Texture in SideDef #%d",
               "The name \"%s\" is not a wall texture", findings);
    NameListed(side.lowerTexture, walls, OBJ_SIDEDEFS, n, "Invalid Lower Texture in SideDef #%d",
               "The name \"%s\" is not a wall Texture", findings);
    NameListed(side.normalTexture, walls, OBJ_SIDEDEFS, n, "Invalid Normal Texture in SideDef #%d",
               "The name \"%s\" is not a wall Texture", findings);
  }
  return findings;
}

bool NameInList(const char* name, const std::vector<std::string>& list) {
  // The name may be an unterminated eight-byte field. List entries are likewise cut to eight
  // characters, so a longer entry matches by its first eight.
  const size_t length = strnlen(name, 8);
  for (const std::string& entry : list) {
    const size_t entryLength = std::min<size_t>(entry.size(), 8);
    // The lengths must agree first: comparing four characters alone would let DOOR match an entry
    // DOOR1, and an empty name would match every entry.
    if (entryLength == length && strncasecmp(name, entry.c_str(), length) == 0) return true;
  }
  return false;
}
