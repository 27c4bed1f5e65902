// The WAD maintenance commands: directory listings and hex dumps (paged on a console), and
// single entries as one-entry patch WADs or raw files.
#include "wad/wadcmds.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "frame/printable.h"
#include "platform/platform.h"
#include "wad/cp437.h"
#include "wad/endian.h"

namespace {

constexpr int kPageLimit = 21;  // a pause comes when the line counter has passed this
constexpr int kDumpBytesPerLine = 16;
constexpr int32_t kDumpReadBytes = 4096;  // a whole number of dump lines
constexpr int kOneEntryHeaderBytes = 28;

struct PagingState {
  int (*readKey)() = nullptr;  // set by tests in place of the console
};

PagingState paging;

// Listings on standard output pause only when a person can answer; a pipe or a file
// never waits.
bool ShouldPage(FILE* stream) {
  if (stream != stdout) return false;
  return paging.readKey != nullptr || ConsoleIsInteractive();
}

// Shows the prompt, waits for one key, then wipes the prompt with `blanks` blanks.
int PauseForKey(const char* prompt, int blanks) {
  fputs(prompt, stdout);
  fflush(stdout);
  int key = paging.readKey != nullptr ? paging.readKey() : ConsoleReadKey();
  printf("\r%*s\r", blanks, "");
  return key;
}

bool IsKey(int key, char upper) { return key == upper || key == upper - 'A' + 'a'; }

// The line counter of the two directory listings.
struct ListingPager {
  bool active;
  int counter;
  // After each line; false when the user asked to stop.
  bool LineDone() {
    if (!active) return true;
    if (counter <= kPageLimit) {
      ++counter;
      return true;
    }
    counter = 0;
    return !IsKey(PauseForKey("[Q to abort, any other key to continue]", 39), 'Q');
  }
};

// The first master-directory entry whose name matches a user's name, ignoring case.
DirIndex FindEntryIgnoringCase(const std::string& name) {
  for (DirIndex i = 0; i < static_cast<DirIndex>(wads.masterDir.size()); ++i) {
    if (strncasecmp(wads.masterDir[i].name, name.c_str(), 8) == 0) return i;
  }
  return kNoEntry;
}

void ReportMissingEntry() { printf("[Entry not in master directory]\n"); }

void PutOneEntryHeader(FILE* output, int32_t size, const char name[8]) {
  uint8_t header[kOneEntryHeaderBytes] = {'P', 'W', 'A', 'D'};
  WriteLE32(header + 4, 1);
  WriteLE32(header + 8, 12);
  WriteLE32(header + 12, kOneEntryHeaderBytes);
  WriteLE32(header + 16, size);
  memcpy(header + 20, name, 8);
  PutBytes(output, header, kOneEntryHeaderBytes);
}

void CopyEntryData(FILE* output, const DirEntry& entry) {
  SeekInWad(entry.wadFile, entry.offset);
  TransferBytes(output, entry.wadFile->handle.get(), entry.size);
}

// The character column shows each byte as a character, a blank for bytes below 32. To a
// terminal, 127 shows as '.' and bytes from 128 as the DOS screen showed them, so that the
// bytes never reach the terminal as control codes or broken UTF-8; a file gets the bytes.
void PrintDumpLine(FILE* stream, uint32_t offset, const uint8_t* bytes, int count, bool terminal) {
  char number[16];
  snprintf(number, sizeof number, "%04X: ", offset);
  std::string line = number;
  for (int i = 0; i < kDumpBytesPerLine; ++i) {
    if (i < count) {
      snprintf(number, sizeof number, " %02X", bytes[i]);
      line += number;
    } else {
      line += "   ";
    }
  }
  line += "   ";
  for (int i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    if (byte < 32) {
      line += ' ';
    } else if (!terminal || byte < 127) {
      line += static_cast<char>(byte);
    } else if (byte == 127) {
      line += '.';
    } else {
      line += Cp437Utf8(byte);
    }
  }
  line += '\n';
  fwrite(line.data(), 1, line.size(), stream);
}

enum class DumpEnd { Done, Skip, Abort };

// Dumps one entry; `counter` is the command's line counter.
DumpEnd DumpEntry(FILE* stream, const DirEntry& entry, bool pages, int& counter) {
  bool terminal = isatty(fileno(stream)) != 0;
  fprintf(stream, "Contents of entry %s (size = %d bytes):\n",
          PrintableName(EntryNameText(entry.name)).c_str(), entry.size);
  if (entry.size <= 0) return DumpEnd::Done;
  SeekInWad(entry.wadFile, entry.offset);
  std::vector<uint8_t> block(static_cast<size_t>(std::min(entry.size, kDumpReadBytes)));
  int32_t shown = 0;
  while (shown < entry.size) {
    int32_t blockBytes = std::min(entry.size - shown, kDumpReadBytes);
    ReadFromWad(entry.wadFile, block.data(), blockBytes);
    for (int32_t start = 0; start < blockBytes; start += kDumpBytesPerLine) {
      int count = static_cast<int>(std::min<int32_t>(kDumpBytesPerLine, blockBytes - start));
      PrintDumpLine(stream, static_cast<uint32_t>(shown + start), block.data() + start, count,
                    terminal);
      if (!pages) continue;
      if (counter <= kPageLimit) {
        ++counter;
        continue;
      }
      counter = 0;
      int64_t done = static_cast<int64_t>(shown) + start + count;
      char prompt[96];
      snprintf(prompt, sizeof prompt,
               "[%ld%% - Q to abort, S to skip this entry, any other key to continue]",
               static_cast<long>(done * 100 / entry.size));
      int key = PauseForKey(prompt, 68);
      if (IsKey(key, 'Q')) return DumpEnd::Abort;
      if (IsKey(key, 'S')) return DumpEnd::Skip;
    }
    shown += blockBytes;
  }
  return DumpEnd::Done;
}

}  // namespace

void SetPagingKeyReader(int (*readKey)()) { paging.readKey = readKey; }

void PrintMasterListing(FILE* stream) {
  fputs("The Master Directory\n====================\n\n", stream);
  fputs("NAME____  FILE________________  SIZE__  START____\n", stream);
  ListingPager pager{ShouldPage(stream), 3};
  for (const DirEntry& entry : wads.masterDir) {
    fprintf(stream, "%-8s  %-20s  %6d  x%08x\n", PrintableName(EntryNameText(entry.name)).c_str(),
            PrintableName(entry.wadFile->fileName).c_str(), entry.size, static_cast<uint32_t>(entry.offset));
    if (!pager.LineDone()) return;
  }
}

void PrintWadListing(FILE* stream, WadFile* wad) {
  fputs("WAD File Directory\n==================\n\n", stream);
  fprintf(stream, "Wad File: %s\n\n", PrintableName(wad->fileName).c_str());
  fputs("NAME____  SIZE__  START____  END______\n", stream);
  ListingPager pager{ShouldPage(stream), 5};
  for (const WadDirRecord& record : wad->records) {
    uint32_t start = static_cast<uint32_t>(record.offset);
    uint32_t end = start + static_cast<uint32_t>(record.size) - 1;  // 32-bit, as stored
    fprintf(stream, "%-8s  %6d  x%08x  x%08x\n", PrintableName(EntryNameText(record.name)).c_str(), record.size,
            start, end);
    if (!pager.LineDone()) return;
  }
}

void HexDumpEntry(FILE* stream, const std::string& entryName) {
  bool pages = ShouldPage(stream);
  int counter = 5;
  bool matched = false;
  for (const DirEntry& entry : wads.masterDir) {
    if (strncasecmp(entry.name, entryName.c_str(), 8) != 0) continue;
    matched = true;
    if (DumpEntry(stream, entry, pages, counter) == DumpEnd::Abort) return;
  }
  if (!matched) ReportMissingEntry();
}

void SaveEntryAsPwad(FILE* output, const std::string& entryName) {
  DirIndex found = FindEntryIgnoringCase(entryName);
  if (found == kNoEntry) return ReportMissingEntry();
  const DirEntry& entry = wads.masterDir[found];
  PutOneEntryHeader(output, entry.size, entry.name);
  CopyEntryData(output, entry);
}

void ExtractEntry(FILE* output, const std::string& entryName) {
  DirIndex found = FindEntryIgnoringCase(entryName);
  if (found == kNoEntry) return ReportMissingEntry();
  CopyEntryData(output, wads.masterDir[found]);
}

void InsertRawFile(FILE* output, FILE* rawInput, const std::string& entryName) {
  char name[8];
  SetEntryName(name, entryName.c_str());
  if (fseeko(rawInput, 0, SEEK_END) != 0) FatalError("error reading from raw file");
  off_t size = ftello(rawInput);
  if (size < 0 || fseeko(rawInput, 0, SEEK_SET) != 0) FatalError("error reading from raw file");
  if (size > INT32_MAX - kOneEntryHeaderBytes) FatalError("raw file too large for a WAD file");
  PutOneEntryHeader(output, static_cast<int32_t>(size), name);
  TransferBytes(output, rawInput, static_cast<long>(size));
}
