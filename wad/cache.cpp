// The entry cache: each requested master-directory entry is read whole once and handed out
// again until it is forgotten (a patch WAD may replace it).
#include "wad/cache.h"

#include <cstdio>
#include <cstdlib>
#include <forward_list>
#include <new>

#include "frame/fatal.h"
#include "wad/wad.h"

namespace {

struct CachedEntry {
  std::string name;  // as requested
  std::vector<uint8_t> data;
};

// Newest first; list nodes never move, so the data handed out stays where it is.
struct EntryCache {
  std::forward_list<CachedEntry> entries;
  uint32_t directoryChanges = 0;  // the master directory's count when the entries were read
};

EntryCache entryCache;

[[noreturn]] void NodeAllocationFailed() {
  fprintf(stderr, "Failed assertion new at line %d of `%s'.\n", 153, "textures");
  abort();
}

}  // namespace

const std::vector<uint8_t>* GetCachedEntry(const std::string& name) {
  if (entryCache.directoryChanges != wads.directoryChanges) {
    ForgetAllCachedEntries();
    entryCache.directoryChanges = wads.directoryChanges;
  }
  for (const CachedEntry& cached : entryCache.entries) {
    if (cached.name == name) return &cached.data;
  }
  DirIndex found = FindEntry(0, name.c_str());
  if (found == kNoEntry) return nullptr;
  const DirEntry& entry = wads.masterDir[found];
  WadFile* wad = entry.wadFile;
  // A record that points outside its file would fail to read; refuse it before taking
  // memory for its claimed size.
  if (entry.size < 0 || entry.offset < 0 ||
      static_cast<int64_t>(entry.offset) + entry.size > wad->fileSize) {
    FatalError("error reading from \"%s\", size %d", wad->fileName.c_str(), entry.size);
  }

  std::vector<uint8_t> data;
  try {
    data.resize(static_cast<size_t>(entry.size));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  SeekInWad(wad, entry.offset);
  ReadFromWad(wad, data.data(), entry.size);

  try {
    entryCache.entries.push_front(CachedEntry{name, std::move(data)});
  } catch (const std::bad_alloc&) {
    NodeAllocationFailed();
  }
  return &entryCache.entries.front().data;
}

void ForgetCachedEntry(const std::string& name) {
  entryCache.entries.remove_if([&name](const CachedEntry& cached) { return cached.name == name; });
}

void ForgetAllCachedEntries() { entryCache.entries.clear(); }
