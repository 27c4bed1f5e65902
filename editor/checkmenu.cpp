// The Check menu: one table of its entries, and the walk that shows a check's findings in
// the boxes of the checks, applies the repairs the user accepts and shows the objects.
#include "editor/checkmenu.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "checks/checks.h"
#include "editor/checkboxes.h"
#include "editor/navigate.h"
#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "ui/settings.h"

namespace {

// How one check meets the user.
struct CheckWalk {
  const char* heading;      // logged before the findings
  bool noticeFirst;         // the notice asking to wait comes before the scan
  bool noticeAfterWarning;  // and again after each warning passed over
  std::vector<Finding> (*find)();
};

const CheckWalk kClosureWalk = {"\nVerifying Sectors...\n", true, false, FindUnclosedSectors};
const CheckWalk kReferencesWalk = {"\nVerifying cross-references...\n", true, false, FindReferenceFaults};
const CheckWalk kTexturesWalk = {"\nVerifying Textures...\n", true, true, FindMissingTextures};
const CheckWalk kNamesWalk = {"\nVerifying texture names...\n", false, true, FindUnknownTextureNames};
const CheckWalk kTypesWalk = {"\nVerifying types and tags...\n", true, true, FindTypeAndTagFaults};

const char* Line(const Finding& finding, size_t i) {
  return i < finding.text.size() ? finding.text[i].c_str() : nullptr;
}

// The user's answer to one finding: true when its repair is wanted, false when the check
// goes on without it; `ends` set when the check ends here, its object shown.
bool Answer(const Finding& finding, bool& ends) {
  switch (finding.kind) {
    case FindingKind::kError:
      ShowVerifyFailure(-1, -1, Line(finding, 0), Line(finding, 1), true);
      ends = true;
      break;
    case FindingKind::kWarning:
      ends = ShowVerifyFailure(-1, -1, Line(finding, 0), Line(finding, 1), false);
      if (!ends) return true;
      break;
    case FindingKind::kQuestion:
      return uiSettings.expert || AskConfirm(-1, -1, Line(finding, 0), Line(finding, 1));
  }
  JumpToObject(finding.objectType, finding.object);
  return false;
}

// Between the cross-reference check's steps the notice comes again; after its last, not.
bool NoticeAfter(const CheckWalk& check, FindingKind kind, int32_t step) {
  if (kind == FindingKind::kQuestion) return step < kUnusedSectors;
  return kind == FindingKind::kWarning && check.noticeAfterWarning;
}

void Walk(const CheckWalk& check) {
  if (check.noticeFirst) ShowCheckingNotice(-1, -1);
  WriteLog("%s", check.heading);
  std::vector<Finding> findings = check.find();
  for (size_t next = 0; next < findings.size();) {
    const Finding& finding = findings[next++];
    bool ends = false;
    const bool repairs = Answer(finding, ends) && finding.repair.action != RepairAction::kNone;
    if (ends) return;
    const FindingKind kind = finding.kind;
    const int32_t step = finding.step;
    if (repairs) ApplyRepair(finding.repair);
    if (NoticeAfter(check, kind, step)) ShowCheckingNotice(-1, -1);
    if (!repairs) continue;
    // The repair may have changed what the findings past it see.
    findings = check.find();
    std::erase_if(findings, [step](const Finding& f) { return f.step <= step; });
    next = 0;
  }
}

void ShowStatistics() { ShowObjectCounts(-1, -1); }

bool ForLaterEngines() { return GameFamily() != EngineFamily::Vanilla; }

struct CheckEntry {
  const char* title;
  void (*run)();
  bool (*shown)() = nullptr;  // nullptr: always in the menu
};

const CheckEntry kCheckEntries[] = {
    {"Number of Objects", ShowStatistics},
    {"Check if all Sectors are Closed", VerifySectorsClosed},
    {"Check all Cross-references", VerifyReferences},
    {"Check for missing Textures", VerifyMissingTextures},
    {"Check texture names", VerifyTextureNames},
    {"Check types and tags", VerifyTypesAndTags, ForLaterEngines},
};

}  // namespace

void LevelCheckMenu(int16_t x, int16_t y) {
  std::vector<const CheckEntry*> shown;
  for (const CheckEntry& entry : kCheckEntries) {
    if (entry.shown == nullptr || entry.shown()) shown.push_back(&entry);
  }
  std::vector<const char*> titles;
  std::transform(shown.begin(), shown.end(), std::back_inserter(titles),
                 [](const CheckEntry* entry) { return entry->title; });
  const int16_t choice = NumberedMenu(x, y, x == -1 ? "Check Level Consistency" : nullptr, titles);
  if (choice >= 1 && choice <= static_cast<int16_t>(shown.size())) shown[static_cast<size_t>(choice - 1)]->run();
}

void VerifySectorsClosed() { Walk(kClosureWalk); }
void VerifyReferences() { Walk(kReferencesWalk); }
void VerifyMissingTextures() { Walk(kTexturesWalk); }
void VerifyTextureNames() { Walk(kNamesWalk); }
void VerifyTypesAndTags() { Walk(kTypesWalk); }
