// Small WADs and state resets shared by the tests of the WAD layer.
#include "tests/wad/wadfixtures.h"

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/settings.h"
#include "wad/settings.h"
#include "wad/wad.h"

// These helpers build WADs whose data tells its own origin, and read the merged result back
// through the global `wads`. AddLevel and MakeMainWadWithTwoLevels fix the order of entries that
// the tests address by position. SetUp and TearDown both reset the global state, so nothing passes
// from one test to the next.
Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void AddLevel(WadBuilder& wad, const std::string& level, const std::string& tag) {
  wad.Add(level);
  for (const std::string& part : kLevelPartNames) wad.Add(part, TextBytes(level + part + tag));
}

WadBuilder MakeMainWadWithTwoLevels() {
  WadBuilder wad;
  wad.magic = "IWAD";
  wad.Add("PLAYPAL", TextBytes("palette"));
  AddLevel(wad, "MAP01", "m");
  AddLevel(wad, "MAP02", "m");
  wad.Add("PNAMES", TextBytes("pnames"));
  return wad;
}

std::vector<std::string> DescribeMasterDir() {
  std::vector<std::string> lines;
  for (const DirEntry& entry : wads.masterDir) {
    lines.push_back(EntryNameText(entry.name) + " " + entry.wadFile->fileName + " " +
                    std::to_string(entry.size));
  }
  return lines;
}

std::string EntryText(int index) {
  // An index outside the directory throws instead of reading stray memory.
  const DirEntry& entry = wads.masterDir.at(index);
  std::string text(static_cast<size_t>(entry.size), '\0');
  SeekInWad(entry.wadFile, entry.offset);
  ReadFromWad(entry.wadFile, text.data(), entry.size);
  return text;
}

std::string FatalMessageOf(const std::function<void()>& action) {
  // Must exist while `action` runs, so that a fatal error arrives as an exception.
  FatalTrap trap;
  std::string message = "(no fatal error)";
  testing::internal::CaptureStdout();
  try {
    action();
  } catch (const FatalErrorThrown& fatal) {
    message = fatal.message;
  }
  // Reached with or without a fatal error, so the capture is closed before the caller starts
  // another.
  testing::internal::GetCapturedStdout();
  return message;
}

void WadTest::SetUp() {
  CloseAllWads();
  ResetFrameSettings();
  ResetWadSettings();
  ResetGameDefSettings();
  ResetGameDef();
  gameDef.levelNames = {"MAP01", "MAP02"};
}

void WadTest::TearDown() {
  CloseAllWads();
  ResetFrameSettings();
  ResetWadSettings();
  ResetGameDefSettings();
  ResetGameDef();
}
