// The command shell: reads a line, upper-cases it, splits it at blanks and runs the first
// command of the table whose word matches; argument mistakes get a bracketed notice.
#include "app/shell.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/banner.h"
#include "editor/editor.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "gamedef/levelnames.h"
#include "platform/files.h"
#include "ui/graphics.h"
#include "ui/textures.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"

namespace {

// The longest command line kept; the rest of a longer line is thrown away.
constexpr size_t kLineLimit = 119;
// Entry names typed by the user hold at most this many characters.
constexpr size_t kEntryNameLimit = 8;

using Words = std::vector<std::string>;

// Runs one command; false ends the shell.
using CommandFunction = bool (*)(const Words& words);

struct ShellCommand {
  const char* words[4];  // the command's words, unused slots nullptr
  CommandFunction run;
};

// Reads one line of standard input into `line`: at most kLineLimit characters, the rest
// thrown away; a carriage return before the line feed and anything from a NUL byte on are
// dropped. False when the input has ended before any character.
bool ReadShellLine(std::string& line) {
  line.clear();
  bool cut = false;
  int c = getchar();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = getchar();
      if (next == '\n' || next == EOF) break;
      ungetc(next, stdin);
    }
    if (c == '\0') cut = true;
    if (!cut && line.size() < kLineLimit) line.push_back(static_cast<char>(c));
    c = getchar();
  }
  return true;
}

Words SplitAtBlanks(const std::string& line) {
  Words words;
  size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && line[position] == ' ') ++position;
    size_t start = position;
    while (position < line.size() && line[position] != ' ') ++position;
    if (position > start) words.push_back(line.substr(start, position - start));
  }
  return words;
}

// The open WAD file of that name (compared ignoring case), or the one whose data writing
// that name would replace; nullptr when the file is not open.
WadFile* FindOpenWad(const std::string& name) {
  for (const auto& wad : wads.wadFiles) {
    if (strcasecmp(name.c_str(), wad->fileName.c_str()) == 0) return wad.get();
  }
  return OpenWadReplacedBy(name);
}

bool IsOpenWadFile(const std::string& name) { return FindOpenWad(name) != nullptr; }

bool IsValidEntryName(const std::string& name) {
  return name.size() <= kEntryNameLimit && name.find('.') == std::string::npos;
}

// True when some master-directory entry matches the name the way the WAD commands match
// it: on at most 8 characters, ignoring case.
bool AnyEntryNamed(const std::string& name) {
  for (const DirEntry& entry : wads.masterDir) {
    if (strncasecmp(EntryNameText(entry.name).c_str(), name.c_str(), kEntryNameLimit) == 0) {
      return true;
    }
  }
  return false;
}

void OpenOrDie(OutputFile& out, const std::string& name, const char* mode) {
  if (!OpenOutputFile(out, name, mode)) FatalError("error opening output file \"%s\"", name.c_str());
}

void CommitOrDie(OutputFile& out) {
  if (!CommitOutputFile(out)) FatalError("error writing to file");
}

// A listing written to a file: the banner, the listing, the end line; the file replaces
// an earlier one only when complete, and not at all when `keep` says the listing failed.
template <typename Body>
void WriteListingFile(const std::string& name, Body body, bool keep = true) {
  OutputFile out;
  OpenOrDie(out, name, "w");
  PrintBanner(out.file);
  body(out.file);
  fputs("\nEnd of file.\n", out.file);
  if (keep) {
    CommitOrDie(out);
  } else {
    DiscardOutputFile(out);
  }
}

// A listing must not replace an open WAD file: the text would destroy the data that the
// master directory still refers to.
bool RefuseListingOverWad(const std::string& name) {
  if (!IsOpenWadFile(name)) return false;
  printf("[You may not overwrite an opened Wad file with a listing.]\n");
  return true;
}

bool Help(const Words&) {
  static const char* const kHelp[] = {
      "?                                 -- to display this text\n",
      "B[uild] <WadFile>                 -- to build a new main WAD file\n",
      "C[reate] [episode [level]]        -- to create and edit a new (empty) level\n",
      "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n",
      "E[dit] [episode [level]]          -- to edit a game level saving results to\n",
      "                                          a patch wad file\n",
      "G[roup] <WadFile>                 -- to group all patch wads in a file\n",
      "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n",
      "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n",
      "M[aster] [outfile]                -- to list the master directory\n",
      "Q[uit]                            -- to quit\n",
      "R[ead] <WadFile>                  -- to read a new wad patch file\n",
      "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n",
      "V[iew] [SpriteName]               -- to display the sprites\n",
      "W[ads]                            -- to display the open wads\n",
      "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n",
  };
  for (const char* line : kHelp) fputs(line, stdout);
  return true;
}

bool ListWads(const Words&) {
  const auto& files = wads.wadFiles;
  if (files.empty()) return true;
  printf("%-20s  IWAD  (Main wad file)\n", PrintableName(files[0]->fileName).c_str());
  for (size_t i = 1; i < files.size(); ++i) {
    const WadFile& wad = *files[i];
    std::string first =
        wad.records.empty() ? std::string() : PrintableName(EntryNameText(wad.records[0].name));
    if (first.size() >= 3 && first[0] == 'E' && first[2] == 'M') {
      char level = first.size() >= 4 ? first[3] : ' ';
      printf("%-20s  PWAD  (Patch wad file for episode %c level %c)\n",
             PrintableName(wad.fileName).c_str(), first[1], level);
    } else {
      printf("%-20s  PWAD  (Patch wad file for %s)\n", PrintableName(wad.fileName).c_str(),
             first.c_str());
    }
  }
  return true;
}

bool Quit(const Words&) {
  printf("Goodbye...\n");
  return false;
}

// EDIT and CREATE: the level named by the arguments (or the one picked in the editor when
// none are given), edited as it is or started empty.
bool Edit(const Words& words) {
  bool newLevel = words[0] == "CREATE" || words[0] == "C";
  StringList arguments(words.begin() + 1, words.end());
  if (!arguments.empty()) MakeLevelName(arguments);
  fflush(stdout);
  RunEditor(newLevel);
  return true;
}

bool Build(const Words& words) {
  if (words.size() < 2) {
    printf("[Wad file name argument missing.]\n");
  } else if (IsOpenWadFile(words[1])) {
    printf("[File \"%s\" is opened and cannot be overwritten.]\n", PrintableName(words[1]).c_str());
  } else {
    WriteMergedWad(words[1], false);
  }
  return true;
}

bool Group(const Words& words) {
  if (wads.wadFiles.size() < 3) {
    printf("[You need at least two open wad files if you want to group them.]\n");
  } else if (words.size() < 2) {
    printf("[Wad file name argument missing.]\n");
  } else if (IsOpenWadFile(words[1])) {
    printf("[File \"%s\" is opened and cannot be overwritten.]\n", PrintableName(words[1]).c_str());
  } else {
    WriteMergedWad(words[1], true);
  }
  return true;
}

bool List(const Words& words) {
  if (words.size() < 2) {
    printf("[Wad file name argument missing.]\n");
    return true;
  }
  WadFile* wad = FindOpenWad(words[1]);
  if (wad == nullptr) {
    printf("[Wad file \"%s\" is not open.]\n", PrintableName(words[1]).c_str());
  } else if (words.size() < 3) {
    PrintWadListing(stdout, wad);
  } else if (!RefuseListingOverWad(words[2])) {
    printf("Outputting directory of \"%s\" to \"%s\".\n", PrintableName(wad->fileName).c_str(),
           PrintableName(words[2]).c_str());
    WriteListingFile(words[2], [wad](FILE* out) { PrintWadListing(out, wad); });
  }
  return true;
}

bool Master(const Words& words) {
  if (words.size() < 2) {
    PrintMasterListing(stdout);
  } else if (!RefuseListingOverWad(words[1])) {
    printf("Outputting master directory to \"%s\".\n", PrintableName(words[1]).c_str());
    WriteListingFile(words[1], [](FILE* out) { PrintMasterListing(out); });
  }
  return true;
}

bool Read(const Words& words) {
  if (words.size() < 2) {
    printf("[Wad file name argument missing.]\n");
    return true;
  }
  std::string name = words[1];
  LoadPatchWad(name);
  DropUnreferencedWads();
  return true;
}

bool Dump(const Words& words) {
  if (words.size() < 2) {
    printf("[Object name argument missing.]\n");
  } else if (words.size() < 3) {
    HexDumpEntry(stdout, words[1]);
  } else if (!RefuseListingOverWad(words[2])) {
    printf("Outputting directory entry data to \"%s\".\n", PrintableName(words[2]).c_str());
    const std::string& entry = words[1];
    WriteListingFile(words[2], [&entry](FILE* out) { HexDumpEntry(out, entry); },
                     AnyEntryNamed(entry));
  }
  return true;
}

bool View(const Words& words) {
  EnterGraphicsMode();
  BrowseSprites(-1, -1, "Sprite viewer", words.size() > 1 ? words[1] : std::string());
  LeaveGraphicsMode();
  return true;
}

// The checks shared by SAVE, INSERT and XTRACT for an entry name argument; true when a
// notice was printed.
bool RefuseEntryName(const Words& words, size_t index) {
  if (words.size() <= index) {
    printf("[Object name argument missing.]\n");
    return true;
  }
  if (!IsValidEntryName(words[index])) {
    printf("[Invalid object name.]\n");
    return true;
  }
  return false;
}

// SAVE and EXTRACT: `write` puts the entry named by word 1 into the file named by word 2,
// which must be given (`missing` says so) and not be one of the open WAD files (`inUse`);
// the file is kept only when there is an entry of that name.
bool WriteEntryFile(const Words& words, const char* missing, const char* inUse,
                    void (*write)(FILE* output, const std::string& entryName)) {
  if (RefuseEntryName(words, 1)) return true;
  if (words.size() < 3) {
    printf("%s\n", missing);
  } else if (IsOpenWadFile(words[2])) {
    printf("%s\n", inUse);
  } else {
    printf("Saving directory entry data to \"%s\".\n", PrintableName(words[2]).c_str());
    OutputFile out;
    OpenOrDie(out, words[2], "wb");
    write(out.file, words[1]);
    if (AnyEntryNamed(words[1])) {
      CommitOrDie(out);
    } else {
      DiscardOutputFile(out);
    }
  }
  return true;
}

bool Save(const Words& words) {
  return WriteEntryFile(words, "[Wad file name argument missing.]",
                        "[This Wad file is already in use.  You may not overwrite it.]", SaveEntryAsPwad);
}

// The raw input file of INSERT, open for binary reading; fatal when it cannot be opened
// or is not a plain file.
FileHandle OpenRawInput(const std::string& name) {
  FileHandle raw(OpenResolved(name, "rb"));
  struct stat info;
  if (raw == nullptr || fstat(fileno(raw.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    FatalError("error opening input file \"%s\"", name.c_str());
  }
  return raw;
}

bool Insert(const Words& words) {
  if (words.size() < 2) {
    printf("[Raw file name argument missing.]\n");
    return true;
  }
  if (RefuseEntryName(words, 2)) return true;
  const std::string& entry = words[2];
  FileHandle raw = OpenRawInput(words[1]);
  std::string outputName = entry + ".WAD";
  if (IsOpenWadFile(outputName)) {
    printf("[This Wad file is already in use (%s).  You may not overwrite it.]\n",
           PrintableName(outputName).c_str());
    return true;
  }
  printf("Including new object %s in \"%s\".\n", PrintableName(entry).c_str(),
         PrintableName(outputName).c_str());
  OutputFile out;
  OpenOrDie(out, outputName, "wb");
  InsertRawFile(out.file, raw.get(), entry);
  CommitOrDie(out);
  return true;
}

bool Extract(const Words& words) {
  return WriteEntryFile(words, "[Raw file name argument missing.]",
                        "[You may not overwrite an opened Wad file with raw data.]", ExtractEntry);
}

// In the order the command word is tested.
const ShellCommand kCommands[] = {
    {{"?", nullptr, nullptr, nullptr}, Help},
    {{"WADS", "W", nullptr, nullptr}, ListWads},
    {{"QUIT", "Q", nullptr, nullptr}, Quit},
    {{"EDIT", "E", "CREATE", "C"}, Edit},
    {{"BUILD", "B", nullptr, nullptr}, Build},
    {{"GROUP", "G", nullptr, nullptr}, Group},
    {{"LIST", "L", nullptr, nullptr}, List},
    {{"MASTER", "M", nullptr, nullptr}, Master},
    {{"READ", "R", nullptr, nullptr}, Read},
    {{"DUMP", "D", nullptr, nullptr}, Dump},
    {{"VIEW", "V", nullptr, nullptr}, View},
    {{"SAVE", "S", nullptr, nullptr}, Save},
    {{"INSERT", "I", nullptr, nullptr}, Insert},
    {{"XTRACT", "EXTRACT", "X", nullptr}, Extract},
};

const ShellCommand* FindCommand(const std::string& word) {
  for (const ShellCommand& command : kCommands) {
    for (const char* name : command.words) {
      if (name != nullptr && word == name) return &command;
    }
  }
  return nullptr;
}

}  // namespace

void CommandShell() {
  std::string line;
  for (;;) {
    printf("\n[? for help]> ");
    fflush(stdout);
    bool ended = !ReadShellLine(line);
    printf("\n");
    if (ended) {
      Quit({});
      return;
    }
    for (char& c : line) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    Words words = SplitAtBlanks(line);
    if (words.empty()) {
      printf("[Please enter a command.]\n");
      continue;
    }
    const ShellCommand* command = FindCommand(words[0]);
    if (command == nullptr) {
      printf("[Unknown command \"%s\"!]\n", words[0].c_str());
      continue;
    }
    if (!command->run(words)) return;
    fflush(stdout);
  }
}
