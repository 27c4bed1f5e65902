// Building a main WAD or a compound patch WAD from the master directory: the data of every
// included entry in order, then the directory, written aside and put in place when complete.
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/fatal.h"
#include "frame/printable.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "wad/endian.h"
#include "wad/wadcmds.h"

namespace {

constexpr int kRecordBytes = 16;
constexpr size_t kWindowBytes = 1 << 20;  // per source file, while a WAD is built
constexpr int64_t kPageBytes = 4096;
constexpr size_t kSlicesPerWrite = 1024;  // IOV_MAX on Linux

// The bytes of the new file as slices of memory that stays put until they are written, so
// that data goes from the read windows to the file with no copy in between.
struct SliceWriter {
  int fd = -1;
  std::vector<iovec> slices;

  void Add(const void* data, size_t count) {
    if (count == 0) return;
    slices.push_back({const_cast<void*>(data), count});
    if (slices.size() == kSlicesPerWrite) Flush();
  }
  void Flush() {
    size_t first = 0;
    while (first < slices.size()) {
      ssize_t done = writev(fd, slices.data() + first, static_cast<int>(slices.size() - first));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) FatalError("error writing to file");
      // Step over the slices written whole and trim the one written in part.
      size_t left = static_cast<size_t>(done);
      while (first < slices.size() && left >= slices[first].iov_len) left -= slices[first++].iov_len;
      if (left > 0) {
        slices[first].iov_base = static_cast<uint8_t*>(slices[first].iov_base) + left;
        slices[first].iov_len -= left;
      }
    }
    slices.clear();
  }
};

// Reads the entries of one WAD file through a large window, so that a build walking a
// file in order reads each byte once, whatever small gaps lie between the entries. The
// window starts on a page boundary of memory and of the file: the system copies several
// times slower into memory that is not aligned like the file.
struct WindowReader {
  WadFile* wad = nullptr;
  std::vector<uint8_t> storage;
  uint8_t* window = nullptr;
  int64_t start = 0;
  int64_t length = 0;

  void CopyEntry(SliceWriter& writer, const DirEntry& entry) {
    // A directory record may claim data before the file's start; the window holds none.
    if (entry.size < 0 || entry.offset < 0) FatalError("error reading from file");
    int64_t at = entry.offset;
    int64_t end = at + entry.size;
    while (at < end) {
      if (at < start || at >= start + length) {
        writer.Flush();  // the slices may point into this window
        Fill(at);
      }
      int64_t piece = std::min(end, start + length) - at;
      writer.Add(window + (at - start), static_cast<size_t>(piece));
      at += piece;
    }
  }
  void Fill(int64_t at) {
    if (at > INT32_MAX) FatalError("error reading from file");
    if (window == nullptr) {
      storage.resize(kWindowBytes + kPageBytes);
      uintptr_t address = reinterpret_cast<uintptr_t>(storage.data());
      window = storage.data() + (kPageBytes - address % kPageBytes) % kPageBytes;
    }
    int64_t pageStart = at - at % kPageBytes;
    SeekInWad(wad, static_cast<int32_t>(pageStart));
    size_t got = fread(window, 1, kWindowBytes, wad->handle.get());
    if (static_cast<int64_t>(got) <= at - pageStart) FatalError("error reading from file");
    start = pageStart;
    length = static_cast<int64_t>(got);
  }
};

WindowReader& ReaderFor(std::vector<WindowReader>& readers, WadFile* wad) {
  for (WindowReader& reader : readers) {
    if (reader.wad == wad) return reader;
  }
  readers.emplace_back();
  readers.back().wad = wad;
  return readers.back();
}

}  // namespace

void WriteMergedWad(const std::string& fileName, bool compound) {
  if (compound) {
    printf("Building a compound Patch Wad file \"%s\".\n", PrintableName(fileName).c_str());
  } else {
    printf("Building a new Main Wad file \"%s\" (size approx 10000K)\n",
           PrintableName(fileName).c_str());
  }
  RegisterFatalCleanup(CleanupStage::Data, DiscardAllOutputFiles);
  OutputFile out;
  if (!OpenOutputFile(out, fileName, "wb")) {
    FatalError("unable to open file \"%s\"", fileName.c_str());
  }
  // The count and the directory offset are filled in at the end.
  uint8_t header[12] = {};
  memcpy(header, compound ? "PWAD" : "IWAD", 4);
  SliceWriter writer;
  writer.fd = fileno(out.file);
  writer.Add(header, sizeof header);

  const WadFile* mainWad = wads.wadFiles.empty() ? nullptr : wads.wadFiles.front().get();
  std::vector<uint8_t> directory;
  directory.reserve(wads.masterDir.size() * kRecordBytes);
  std::vector<WindowReader> readers;
  int64_t written = sizeof header;
  int32_t included = 0;
  const bool progress = ConsoleShowsProgress();
  for (const DirEntry& entry : wads.masterDir) {
    if (compound && entry.wadFile == mainWad) continue;
    if (written + std::max(entry.size, 0) > INT32_MAX) {
      FatalError("\"%s\" would be too large for a WAD file", fileName.c_str());
    }
    uint8_t record[kRecordBytes];
    WriteLE32(record, entry.offset == 0 ? 0 : static_cast<int32_t>(written));
    WriteLE32(record + 4, entry.size);
    memcpy(record + 8, entry.name, 8);
    directory.insert(directory.end(), record, record + kRecordBytes);
    if (entry.size != 0) ReaderFor(readers, entry.wadFile).CopyEntry(writer, entry);
    written += entry.size;
    ++included;
    if (progress) printf("Size: %ldK\r", static_cast<long>(written / 1024));
  }

  int32_t directoryOffset = static_cast<int32_t>(written);
  if (progress) {
    for (int32_t i = 0; i < included; i += 100) printf("Outputting directory %04ld...\r", long{i});
  }
  writer.Add(directory.data(), directory.size());
  writer.Flush();
  if (fseeko(out.file, 4, SEEK_SET) != 0) FatalError("error writing to file");
  uint8_t counts[8];
  WriteLE32(counts, included);
  WriteLE32(counts + 4, directoryOffset);
  PutBytes(out.file, counts, sizeof counts);
  if (progress) printf("                            \r");
  if (!CommitOutputFile(out)) FatalError("error writing to file");
}
