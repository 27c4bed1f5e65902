// Reading, seeking, writing and copying for WAD files, all fatal on a short transfer, and
// the helpers for 8-byte entry names that may lack a terminator.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "frame/fatal.h"
#include "platform/files.h"
#include "wad/wad.h"

namespace {
// Moves bytes between C streams and memory, and compares, reads and fills fixed 8-byte names.
// SeekInWad leaves its position in the WAD's own handle and ReadFromWad or TransferBytes carries
// on from there, so nothing may move that handle in between. The code after each failed check
// counts on FatalError not returning.
constexpr long kPieceBytes = 32768;
}  // namespace

bool EntryNameEquals(const char stored[8], const char* name) {
  // Case counts here, and a longer `name` matches on its first 8 characters alone.
  return strncmp(stored, name, 8) == 0;
}

std::string EntryNameText(const char stored[8]) { return std::string(stored, strnlen(stored, 8)); }

// Zero-fills first, so "E1M1" is stored as four letters and four zero bytes; a name of 8 or more
// characters fills the field and leaves no terminator.
void SetEntryName(char stored[8], const char* name) {
  size_t length = strnlen(name, 8);
  memset(stored, 0, 8);
  memcpy(stored, name, length);
}

void ReadFromWad(WadFile* wad, void* buffer, int32_t count) {
  // The sign is tested first because the cast would turn -1 into a huge size.
  if (count < 0 || fread(buffer, 1, static_cast<size_t>(count), wad->handle.get()) !=
                       static_cast<size_t>(count)) {
    FatalError("error reading from \"%s\", size %d", wad->fileName.c_str(), count);
  }
}

void SeekInWad(WadFile* wad, int32_t offset) {
  if (offset < 0 || fseeko(wad->handle.get(), offset, SEEK_SET) != 0) {
    FatalError("error reading from \"%s\"", wad->fileName.c_str());
  }
}

bool FileExists(const std::string& fileName) {
  // Opened without waiting: a FIFO would otherwise hold the program until a writer came.
  const int fd = open(ResolveDosPath(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A folder opens for reading here but can never be read as a file.
  struct stat info;
  bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return isFile;
}

void PutBytes(FILE* output, const void* data, long count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    size_t piece = static_cast<size_t>(count < kPieceBytes ? count : kPieceBytes);
    if (fwrite(bytes, 1, piece, output) != piece) FatalError("error writing to file");
    bytes += piece;
    count -= static_cast<long>(piece);
  }
}

void TransferBytes(FILE* output, FILE* input, long count) {
  // Must come before the allocation, whose size is taken from `count`. A count of 70000 then goes
  // through as 32768, 32768 and 4464 bytes.
  if (count < 0) FatalError("error reading from file");
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[count < kPieceBytes ? count : kPieceBytes]);
  while (count > 0) {
    size_t piece = static_cast<size_t>(count < kPieceBytes ? count : kPieceBytes);
    if (fread(buffer.get(), 1, piece, input) != piece) FatalError("error reading from file");
    if (fwrite(buffer.get(), 1, piece, output) != piece) FatalError("error writing to file");
    count -= static_cast<long>(piece);
  }
}
