// Entry and file names with bytes that steer a terminal never reach it: the whole
// transcript and the log of a run over such names hold no control byte but line breaks.
#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_support.h"

namespace {

// The offsets of bytes below 32 other than line breaks, and of 127.
std::string ControlBytesIn(const std::string& text) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 128 up would be negative and count as below 32; the cast
    // keeps them out of the result.
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Each offset is followed by a space, so "a\x1b" gives "1 ", and a failed comparison with ""
    // prints where the bytes are.
    if ((c < 32 && c != '\n') || c == 127) found += std::to_string(i) + " ";
  }
  return found;
}

}  // namespace

TEST(TerminalSafety, NamesWithControlBytesArePrintedWithQuestionMarks) {
  TempFolder folder;
  WriteQuietConfig();
  WadBuilder main;
  main.magic = "IWAD";
  // The 14 bytes given to this entry come back below as the 14 in the listing and as "size = 14
  // bytes" in the dump.
  main.Add("E1M1").Add("THINGS", SampleBytes(10, 1)).Add("\x1b[2J", SampleBytes(14, 2));
  main.Add("DEMO1", SampleBytes(20, 3));
  main.WriteTo("MAIN.WAD");
  WadBuilder patch;
  patch.Add("E\x1bM\x07", SampleBytes(4, 4)).Add("BELL\x07\x7f", SampleBytes(4, 5));
  patch.WriteTo("P\x1b[2J.WAD");
  WriteFileText("BAD\x1b]0;X\x07.WAD", "not a WAD at all");

  // The patch file was written in upper case but is named here in lower case; the messages checked
  // below show it both as typed and in capitals.
  RunResult run = RunVorn({"-d", "-w", "MAIN.WAD", "-pw", "p\x1b[2j.wad"},
                          "w\n"
                          "m\n"
                          "l p\x1b[2j.wad\n"
                          "l no\x1b[1;1H.wad\n"
                          "d \x1b[2j\n"
                          "d \x1b[2j dump\x1b.txt\n"
                          "s demo1 out\x1b[5m.wad\n"
                          "r bad\x1b]0;x\x07.wad\n");
  // No command asks to quit. The last one reads a file of plain text, which is reported as a
  // program error.
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(ControlBytesIn(run.output), "") << run.output;
  EXPECT_EQ(ControlBytesIn(ReadFileText("VORN.LOG")), "");
  // One question mark stands for one control byte and the printable rest stays, so "\x1b[2J" is
  // shown as "?[2J".
  for (const char* shown : {
           "Patch WAD file: p?[2j.wad\n",
           "Loading patch WAD file: P?[2J.WAD...\n",
           "   [Adding new entry E?M?]\n",
           "   [Adding new entry BELL??]\n",
           "P?[2J.WAD             PWAD  (Patch wad file for episode ? level ?)\n",
           "?[2J      MAIN.WAD                  14  x",
           "Wad File: P?[2J.WAD\n",
           "[Wad file \"NO?[1;1H.WAD\" is not open.]\n",
           "Contents of entry ?[2J (size = 14 bytes):\n",
           "Outputting directory entry data to \"DUMP?.TXT\".\n",
           "Saving directory entry data to \"OUT?[5M.WAD\".\n",
           "Program Error: *** \"BAD?]0;X?.WAD\" is not a valid WAD file ***\n",
       }) {
    EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;
  }
  EXPECT_NE(ReadFileText("VORN.LOG").find("Loading patch WAD file: P?[2J.WAD...\n"), std::string::npos);
  // Only shown text is altered: the dump's file name keeps its real escape byte on disk, while the
  // entry name inside the dump has the question mark.
  EXPECT_NE(ReadFileText("DUMP\x1b.TXT").find("Contents of entry ?[2J"), std::string::npos);
}
