// The command shell of the real program: every notice, the commands that write files, the
// protection of open WAD files, long lines and the end of the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/program_support.h"

namespace {

// One typed line and what the shell answers to it.
struct Exchange {
  // Typed without its line break; ScriptOf adds that.
  std::string line;
  // All that is printed between this line's prompt and the next one, with its closing line break.
  std::string answer;
};

// What a run started with "-w MAIN.WAD" prints before its first prompt. The bare line break after
// the banner holds only while VORN.INI is there and switches the welcome box off, so ShellFolder
// writes that file before a run.
const std::string kStartMain = std::string(kBanner) + "\n" + "Main WAD file: MAIN.WAD\n" +
                               "Loading main WAD file: MAIN.WAD...\n";

// The closing "q" is added here and its "Goodbye..." in TranscriptOf, so a list of exchanges must
// not hold a quit of its own.
std::string ScriptOf(const std::vector<Exchange>& exchanges) {
  std::string script;
  for (const Exchange& exchange : exchanges) script += exchange.line + "\n";
  return script + "q\n";
}

// Mirrors ScriptOf: one prompt for each exchange and a last one for the added "q". Typed text does
// not show in the output, so an empty list would give the start lines, one prompt and
// "Goodbye...".
std::string TranscriptOf(const std::vector<Exchange>& exchanges) {
  std::string transcript = kStartMain;
  for (const Exchange& exchange : exchanges) transcript += kPrompt + exchange.answer;
  return transcript + kPrompt + "Goodbye...\n";
}

// A folder with MAIN.WAD, two patch WADs that are not loaded yet and a raw file.
struct ShellFolder {
  // As a member it is set up before the constructor body runs, which the body needs: it writes its
  // files under relative names into the current folder.
  TempFolder folder;
  ShellFolder() {
    WriteQuietConfig();
    MakeMainWad("MAIN.WAD");
    // DEMO1 is already an entry of MAIN.WAD and NEWONE is not, so reading these two patches later
    // brings one "Updating entry" and one "Adding new entry" notice.
    MakeOneEntryPatch("DEMO.WAD", "DEMO1");
    MakeOneEntryPatch("OTHER.WAD", "NEWONE");
    WriteFileBytes("RAW.BIN", SampleBytes(5, 200));
  }
  // Opens MAIN.WAD alone. The patch WADs lie in the folder unopened until an "r" command names
  // them.
  RunResult Run(const std::vector<Exchange>& exchanges, const std::vector<std::string>& environment = {}) {
    return RunVorn({"-w", "MAIN.WAD"}, ScriptOf(exchanges), environment);
  }
};

// MAIN.WAD holds no sprites: the viewer opens on an empty list and Esc leaves it.
const std::string kViewerNotice = "Switching to graphics mode...\n";
const std::string kNoWadName = "[Wad file name argument missing.]\n";
const std::string kNoObjectName = "[Object name argument missing.]\n";
const std::string kBadObjectName = "[Invalid object name.]\n";
const std::string kNoRawName = "[Raw file name argument missing.]\n";
// Only patch WADs count here: the notice still comes with MAIN.WAD and one patch open, and stops
// once a second patch is read. It is tested before the file name, so "g" and "g out.wad" get the
// same answer.
const std::string kGroupNeedsTwo = "[You need at least two open wad files if you want to group them.]\n";

// All lines run in one session, so their order matters. Reading DEMO.WAD and OTHER.WAD near the
// end changes what "g" and "wads" answer; moving those lines up would change the notices expected
// after them.
TEST(Shell, EveryNotice) {
  ShellFolder shell;
  // A command is one letter or the full word in either case: "v" and "view" work, "edi" and "QU"
  // do not. A bad object name is reported before a missing file name, as "x demo1.lmp" shows;
  // "ninechars" has nine characters, one more than a directory entry holds. "i raw.bin main" is
  // refused because INSERT makes its file name from the entry name, here MAIN.WAD.
  const std::vector<Exchange> exchanges = {
      {"", "[Please enter a command.]\n"},
      {"     ", "[Please enter a command.]\n"},
      {"edi", "[Unknown command \"EDI\"!]\n"},
      {"QU", "[Unknown command \"QU\"!]\n"},
      {"help", "[Unknown command \"HELP\"!]\n"},
      {"??", "[Unknown command \"??\"!]\n"},
      {"w\tx", "[Unknown command \"W\tX\"!]\n"},
      {"v", kViewerNotice},
      {"view troo", kViewerNotice},
      {"b", kNoWadName},
      {"b main.wad", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
      {"g", kGroupNeedsTwo},
      {"g out.wad", kGroupNeedsTwo},
      {"l", kNoWadName},
      {"l nope.wad", "[Wad file \"NOPE.WAD\" is not open.]\n"},
      {"r", kNoWadName},
      {"r nope.wad extra words", "Warning: patch WAD file \"NOPE.WAD\" doesn't exist.  Ignored.\n"},
      {"d", kNoObjectName},
      {"d nosuch", "[Entry not in master directory]\n"},
      {"s", kNoObjectName},
      {"s demo1.lmp x.wad", kBadObjectName},
      {"s ninechars x.wad", kBadObjectName},
      {"s demo1", kNoWadName},
      {"s demo1 main.wad", "[This Wad file is already in use.  You may not overwrite it.]\n"},
      {"i", kNoRawName},
      {"i raw.bin", kNoObjectName},
      {"i raw.bin ninechars", kBadObjectName},
      {"i raw.bin a.b", kBadObjectName},
      {"i raw.bin main",
       "[This Wad file is already in use (MAIN.WAD).  You may not overwrite it.]\n"},
      {"x", kNoObjectName},
      {"x demo1.lmp", kBadObjectName},
      {"extract ninechars raw", kBadObjectName},
      {"x demo1", kNoRawName},
      {"xtract demo1 main.wad", "[You may not overwrite an opened Wad file with raw data.]\n"},
      {"read demo.wad", "Loading patch WAD file: DEMO.WAD...\n   [Updating entry DEMO1]\n"},
      {"g", kGroupNeedsTwo},
      {"r other.wad", "Loading patch WAD file: OTHER.WAD...\n   [Adding new entry NEWONE]\n"},
      {"g", kNoWadName},
      {"group Other.Wad", "[File \"OTHER.WAD\" is opened and cannot be overwritten.]\n"},
      {"wads", WadsMainLine("MAIN.WAD") +
                   "DEMO.WAD              PWAD  (Patch wad file for DEMO1)\n"
                   "OTHER.WAD             PWAD  (Patch wad file for NEWONE)\n"},
  };
  // The keys for the two sprite viewers.
  WriteFileText("VIEWER.TXT", "key Esc\nkey Esc\n");
  // The viewers take their keys from this file and not from the typed lines; its two lines match
  // the two commands "v" and "view troo".
  RunResult run = shell.Run(exchanges, {"VORN_INPUT=VIEWER.TXT"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOf(exchanges));
}

// The whole table is one answer, compared to the last space, so a change to the program's help has
// to be made here too.
TEST(Shell, HelpText) {
  ShellFolder shell;
  const std::vector<Exchange> exchanges = {
      {"?",
       "?                                 -- to display this text\n"
       "B[uild] <WadFile>                 -- to build a new main WAD file\n"
       "C[reate] [episode [level]]        -- to create and edit a new (empty) level\n"
       "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n"
       "E[dit] [episode [level]]          -- to edit a game level saving results to\n"
       "                                          a patch wad file\n"
       "G[roup] <WadFile>                 -- to group all patch wads in a file\n"
       "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n"
       "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n"
       "M[aster] [outfile]                -- to list the master directory\n"
       "Q[uit]                            -- to quit\n"
       "R[ead] <WadFile>                  -- to read a new wad patch file\n"
       "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n"
       "V[iew] [SpriteName]               -- to display the sprites\n"
       "W[ads]                            -- to display the open wads\n"
       "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n"},
  };
  RunResult run = shell.Run(exchanges);
  EXPECT_EQ(run.output, TranscriptOf(exchanges));
}

// The one-entry patch WAD that SAVE and INSERT write.
Bytes OneEntryPwad(const std::string& name, const Bytes& data) {
  Bytes out = {'P', 'W', 'A', 'D'};
  PutLE32(out, 1);
  // The directory follows the 12-byte header at once, and the data follows its single 16-byte
  // entry, so the data starts at 12 + 16 = 28.
  PutLE32(out, 12);
  PutLE32(out, 28);
  PutLE32(out, static_cast<int32_t>(data.size()));
  // The name field has to fill eight bytes for the offset 28 to hold: 12 + 4 + 4 + 8.
  PutName(out, name);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Needs no length test: compare cuts the range at the end of a shorter text and then finds it
// unequal.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The length test comes first because the subtraction would wrap round for a text shorter than the
// ending, and compare throws on a start beyond the text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files in the current folder, so that no temporary file is left behind.
std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  // The order of a directory iterator is unspecified; sorting by character code lets callers write
  // a fixed list, with "DEMO.WAD" before "DEMO1.LMP".
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Shell, CommandsWriteTheirFiles) {
  ShellFolder shell;
  // Names typed in small letters are created in capitals. INSERT is given no output name and
  // derives DEMO2.WAD from the entry demo2.
  const std::vector<Exchange> exchanges = {
      {"m master.txt", "Outputting master directory to \"MASTER.TXT\".\n"},
      {"l main.wad list.txt", "Outputting directory of \"MAIN.WAD\" to \"LIST.TXT\".\n"},
      {"d demo1 dump.txt", "Outputting directory entry data to \"DUMP.TXT\".\n"},
      {"s demo1 one.wad", "Saving directory entry data to \"ONE.WAD\".\n"},
      {"x demo1 demo1.lmp", "Saving directory entry data to \"DEMO1.LMP\".\n"},
      {"i raw.bin demo2", "Including new object DEMO2 in \"DEMO2.WAD\".\n"},
  };
  RunResult run = shell.Run(exchanges);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOf(exchanges));

  const std::string end = "\nEnd of file.\n";
  // The heading has to follow the banner directly in each listing; the lines between heading and
  // end mark are not compared.
  const struct {
    const char* file;
    const char* heading;
  } listings[] = {{"MASTER.TXT", "The Master Directory\n"},
                  {"LIST.TXT", "WAD File Directory\n"},
                  {"DUMP.TXT", "Contents of entry DEMO1 (size = 20 bytes):\n"}};
  for (const auto& listing : listings) {
    std::string text = ReadFileText(listing.file);
    EXPECT_TRUE(StartsWith(text, std::string(kBanner) + listing.heading)) << listing.file << text;
    EXPECT_TRUE(EndsWith(text, end)) << listing.file;
  }
  // DEMO1 of MAIN.WAD is SampleBytes(20, 12), as the size in the dump heading confirms. SAVE wraps
  // it into a WAD of 28 + 20 = 48 bytes, while XTRACT below writes the bare 20.
  EXPECT_EQ(ReadFileBytes("ONE.WAD"), OneEntryPwad("DEMO1", SampleBytes(20, 12)));
  EXPECT_EQ(ReadFileBytes("DEMO1.LMP"), SampleBytes(20, 12));
  EXPECT_EQ(ReadFileBytes("DEMO2.WAD"), OneEntryPwad("DEMO2", SampleBytes(5, 200)));
  // Five files from ShellFolder and six written by the commands; a leftover temporary file would
  // be a twelfth name and fail the comparison.
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"DEMO.WAD", "DEMO1.LMP", "DEMO2.WAD", "DUMP.TXT",
                                                    "LIST.TXT", "MAIN.WAD", "MASTER.TXT", "ONE.WAD",
                                                    "OTHER.WAD", "RAW.BIN", "VORN.INI"}));
}

// The shell announces the output before it finds that the entry is missing, so the announcement
// alone does not mean that a file was touched. The session goes on to the next prompt after each
// failure.
TEST(Shell, MissingEntryLeavesEarlierFileAlone) {
  ShellFolder shell;
  WriteFileText("KEEP.WAD", "earlier");
  WriteFileText("KEEP.TXT", "earlier");
  const std::string missing = "[Entry not in master directory]\n";
  const std::vector<Exchange> exchanges = {
      {"s nosuch keep.wad", "Saving directory entry data to \"KEEP.WAD\".\n" + missing},
      {"x nosuch new.lmp", "Saving directory entry data to \"NEW.LMP\".\n" + missing},
      {"d nosuch keep.txt", "Outputting directory entry data to \"KEEP.TXT\".\n" + missing},
  };
  RunResult run = shell.Run(exchanges);
  EXPECT_EQ(run.output, TranscriptOf(exchanges));
  EXPECT_EQ(ReadFileText("KEEP.WAD"), "earlier");
  EXPECT_EQ(ReadFileText("KEEP.TXT"), "earlier");
  // Both spellings are looked for because the name is typed in small letters and reported in
  // capitals, and the file system may tell them apart.
  EXPECT_FALSE(std::filesystem::exists("NEW.LMP"));
  EXPECT_FALSE(std::filesystem::exists("new.lmp"));
}

TEST(Shell, OpenWadFilesAreNeverOverwritten) {
  ShellFolder shell;
  Bytes mainBefore = ReadFileBytes("MAIN.WAD");
  const std::string refused = "[You may not overwrite an opened Wad file with a listing.]\n";
  // Each line reaches MAIN.WAD by another spelling. The "../" one leaves the folder and comes back
  // through the folder's own name, so comparing the typed text with "MAIN.WAD" would not be enough
  // to refuse it.
  const std::vector<Exchange> exchanges = {
      {"m main.wad", refused},
      {"l main.wad ./main.wad", refused},
      {"d demo1 MAIN.WAD", refused},
      {"s demo1 ./MAIN.WAD", "[This Wad file is already in use.  You may not overwrite it.]\n"},
      {"x demo1 ../" + std::filesystem::current_path().filename().string() + "/main.wad",
       "[You may not overwrite an opened Wad file with raw data.]\n"},
      {"b ./main.wad", "[File \"./MAIN.WAD\" is opened and cannot be overwritten.]\n"},
  };
  RunResult run = shell.Run(exchanges);
  std::string expected = TranscriptOf(exchanges);
  EXPECT_EQ(run.output, expected);
  // The notices show only what was said; the bytes show that nothing was written.
  EXPECT_EQ(ReadFileBytes("MAIN.WAD"), mainBefore);
}

TEST(Shell, FatalFileErrors) {
  struct FatalCase {
    std::string line;
    std::string printed;
  };
  // The output commands announce their file before opening it, so that line precedes the error.
  // INSERT opens its input first and prints the error alone. The case "." names a folder, which
  // has to fail like a missing file.
  const FatalCase cases[] = {
      {"m nodir/out.txt", "Outputting master directory to \"NODIR/OUT.TXT\".\n"
                          "\nProgram Error: *** error opening output file \"NODIR/OUT.TXT\" ***\n"},
      {"x demo1 nodir/raw", "Saving directory entry data to \"NODIR/RAW\".\n"
                            "\nProgram Error: *** error opening output file \"NODIR/RAW\" ***\n"},
      {"i nope.raw demo2", "\nProgram Error: *** error opening input file \"NOPE.RAW\" ***\n"},
      {"i . demo2", "\nProgram Error: *** error opening input file \".\" ***\n"},
  };
  for (const FatalCase& c : cases) {
    ShellFolder shell;
    // The "q" is never answered: the program ends at the error, so the expected text has one
    // prompt and no "Goodbye...".
    RunResult run = RunVorn({"-w", "MAIN.WAD"}, c.line + "\nq\n");
    EXPECT_EQ(run.exitCode, 5) << c.line;
    EXPECT_EQ(run.output, kStartMain + kPrompt + c.printed) << c.line;
  }
}

// The end of the input acts like "q": prompt, "Goodbye..." and exit code 0. The third input has no
// line break, and its "w" must still be carried out before the end is noticed.
TEST(Shell, EndOfInputQuits) {
  const std::string inputs[] = {"", "w\n", "w"};
  for (const std::string& input : inputs) {
    ShellFolder shell;
    RunResult run = RunVorn({"-w", "MAIN.WAD"}, input);
    EXPECT_EQ(run.exitCode, 0);
    std::string wads = input.empty() ? "" : kPrompt + WadsMainLine("MAIN.WAD");
    EXPECT_EQ(run.output, kStartMain + wads + kPrompt + "Goodbye...\n") << input;
  }
}

TEST(Shell, LongLinesAreCut) {
  ShellFolder shell;
  // 119 characters are kept; what follows on the same line is thrown away, never run.
  std::string longName = std::string(117, 'X');
  // In the first line "r " and 117 letters make exactly 119, so "TAIL.WAD" is lost from the name.
  // In the second the "q" is character 120 and is dropped, which leaves a blank line. In the third
  // the "q" must not come back as a command of its own after the "w". The last shows that a
  // carriage return at the end does no harm.
  const std::vector<Exchange> exchanges = {
      {"r " + longName + "TAIL.WAD",
       "Warning: patch WAD file \"" + longName + "\" doesn't exist.  Ignored.\n"},
      {std::string(119, ' ') + "q", "[Please enter a command.]\n"},
      {"w" + std::string(5000, ' ') + "q", WadsMainLine("MAIN.WAD")},
      {"w\r", WadsMainLine("MAIN.WAD")},
  };
  RunResult run = shell.Run(exchanges);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOf(exchanges));
}

}  // namespace
