// The save's screens: the callbacks that draw a save's message, ask before a rebuild, draw
// the rebuild panels and their bars, beep when no node was made, show why a save was
// refused or failed, and which engines can no longer load a level saved past the original
// limits.
#include "ui/savescreen.h"

#include <cstdint>
#include <string>

#include "frame/fatal.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

// The rebuild question's box is centred horizontally at this height (pixels).
constexpr int16_t kQuestionY = 270;
// A notice line holds at most this many characters on the smallest screen.
constexpr size_t kNoticeLineLength = 74;

void BeepThreeTimes() {
  for (int i = 0; i < 3; ++i) ErrorBeep();
}

// Splits a text at blanks into two notice lines; the second may be empty.
void SplitNotice(const std::string& text, std::string& first, std::string& second) {
  first = text;
  second.clear();
  if (text.size() <= kNoticeLineLength) return;
  size_t cut = text.rfind(' ', kNoticeLineLength);
  if (cut == std::string::npos) cut = kNoticeLineLength;
  first = text.substr(0, cut);
  second = text.substr(cut < text.size() && text[cut] == ' ' ? cut + 1 : cut);
  if (second.size() > kNoticeLineLength) second = second.substr(0, kNoticeLineLength - 3) + "...";
}

void ShowSaveMessage(void*, const std::string& text) { ShowMessage(-1, -1, "%s", text.c_str()); }

bool AskRebuild(void*) { return AskRebuildQuestion(); }

void ShowStep(void*, RebuildStep step) {
  if (step == RebuildStep::Nodes) WipeScreen();
  DrawRebuildPanel(step);
}

void ShowNodesBuilt(void*, bool noNode) {
  if (noNode) {
    BeepThreeTimes();
    BeepThreeTimes();
  }
  SetRebuildBar(RebuildStep::Nodes, 1.0);
}

void ShowRefusal(void*, const std::string& why) {
  std::string first, second;
  SplitNotice("The level was not saved: " + why + ".", first, second);
  ShowNotice(-1, -1, first.c_str(), second.empty() ? nullptr : second.c_str());
}

// A failed write: the file and the system's reason, and that nothing changed.
void ShowFailure(void*, const std::string& fileName, const std::string& reason) {
  std::string name = fileName;
  std::string line = "Could not write \"" + name + "\": " + reason;
  if (line.size() > kNoticeLineLength) {
    // The end of the name tells most; the reason is kept whole where it fits.
    const size_t rest = line.size() - name.size() + 3;
    const size_t room = rest < kNoticeLineLength - 8 ? kNoticeLineLength - rest : 8;
    if (name.size() > room) name = "..." + name.substr(name.size() - room);
    line = "Could not write \"" + name + "\": " + reason;
    if (line.size() > kNoticeLineLength) line = line.substr(0, kNoticeLineLength);
  }
  ShowNotice(-1, -1, line.c_str(), "The level was not saved; no file was changed.");
}

// A saved level that some engines can no longer load: the save's choice of format, told
// once it is written.
void ShowFormatNotice(void*, const std::string& text) {
  std::string first, second;
  SplitNotice("Saved: " + text + ".", first, second);
  ShowNotice(-1, -1, first.c_str(), second.empty() ? nullptr : second.c_str());
}

}  // namespace

bool AskRebuildQuestion() {
  return AskConfirm(-1, kQuestionY, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                    "WARNING: You won't be able to use your level if you don't do this...");
}

SaveOptions ScreenSaveOptions(SaveScreen& saveScreen) {
  SaveOptions options = SaveOptionsFromSettings();
  SaveCallbacks& callbacks = options.callbacks;
  callbacks.context = &saveScreen;
  callbacks.message = ShowSaveMessage;
  if (uiSettings.expert == 0) callbacks.askRebuild = AskRebuild;
  callbacks.stepStarted = ShowStep;
  callbacks.nodesBuilt = ShowNodesBuilt;
  callbacks.refused = ShowRefusal;
  callbacks.failed = ShowFailure;
  callbacks.notice = ShowFormatNotice;
  callbacks.nodes = RebuildNodeCallbacks(saveScreen.rebuild);
  callbacks.reject = RebuildBarProgress(saveScreen.rebuild, RebuildStep::Reject);
  callbacks.blockmap = RebuildBarProgress(saveScreen.rebuild, RebuildStep::Blockmap);
  return options;
}

SaveResult SaveOnScreen(const std::string& fileName, OutputFile* backup, const WadFile* replaced) {
  // The pointer stays hidden for the whole save.
  HiddenPointer hiddenPointer(HiddenPointer::kWholeTask);
  SaveScreen saveScreen;
  SaveOptions options = ScreenSaveOptions(saveScreen);
  options.backup = backup;
  options.replaced = replaced;
  return SaveLevel(fileName, options);
}

bool WriteLevelPwad(const std::string& fileName) { return SaveOnScreen(fileName).saved; }
