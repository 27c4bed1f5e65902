// The level checks of vornbsp --check, and their lines.
#include "tools/vornbsp_check.h"

#include <algorithm>
#include <vector>

#include "checks/checks.h"
#include "gamedef/types.h"

namespace {

// Objects named in the line of a finding about a list; the rest are counted.
constexpr size_t kListedObjects = 12;

// The finding's own text: its first line, and its second unless that asks about a repair.
std::string TextOf(const Finding& finding) {
  std::string text = finding.text.empty() ? std::string() : finding.text[0];
  if (finding.text.size() > 1 && finding.repair.action == RepairAction::kNone) text += " " + finding.text[1];
  return text;
}

void PrintFinding(const std::string& level, const Finding& finding, FILE* out) {
  if (finding.object >= 0) {
    fprintf(out, "%s: %s %d: %s\n", level.c_str(), ObjectKindOf(finding.objectType).name, finding.object,
            TextOf(finding).c_str());
    return;
  }
  const MarkList& objects = finding.repair.objects;
  std::string listed;
  for (size_t i = 0; i < std::min(objects.size(), kListedObjects); ++i) {
    listed += (i == 0 ? "" : ", ") + std::to_string(objects[i]);
  }
  if (objects.size() > kListedObjects) listed += " and " + std::to_string(objects.size() - kListedObjects) + " more";
  fprintf(out, "%s: %s (%s %s)\n", level.c_str(), TextOf(finding).c_str(),
          ObjectKindOf(finding.repair.type).plural, listed.c_str());
}

}  // namespace

CheckCounts CheckLevel(const std::string& level, FILE* out) {
  CheckCounts counts;
  for (auto check : {FindUnclosedSectors, FindReferenceFaults, FindMissingTextures, FindUnknownTextureNames}) {
    for (const Finding& finding : check()) {
      PrintFinding(level, finding, out);
      ++(finding.kind == FindingKind::kError ? counts.errors : counts.warnings);
    }
  }
  return counts;
}
