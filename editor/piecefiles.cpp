// The clipboard's and the prefabs' files: their folders, and reading and writing them with
// every failure reported to the caller.
#include "editor/piecefiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/rescue.h"
#include "frame/printable.h"
#include "platform/files.h"
#include "wad/wad.h"

namespace {

// Works out where the clipboard and the prefabs are kept, and moves whole level pieces between
// memory and those files. The path functions give an empty string when no folder can be told;
// WritePieceFile and ReadPieceFile take that as a failure and return false with a reason in `why`.
// PrefabNames lists just the names that PrefabFile can turn back into the path of the file found.
// No state is kept between calls.
constexpr const char* kWadSuffix = ".wad";
constexpr size_t kLongestPrefabName = 8;
// Five full entries of a piece take less than 4 MB; a larger file is no piece.
constexpr long kLargestPieceFile = 8L << 20;

std::string FolderOf(const std::string& path) {
  // A path without a slash and one directly under the root, such as "/a.wad", both give an empty
  // string, and WritePieceFile then makes no folder.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ClipboardFile() {
  const std::string folder = RescueFolder();
  return folder.empty() ? std::string() : folder + "/" + kClipboardFileName;
}

std::string PrefabFolder() { return UserFolder("XDG_DATA_HOME", ".local/share", "vorn/prefabs"); }

std::string PrefabFile(const std::string& name) {
  const std::string folder = PrefabFolder();
  return folder.empty() ? std::string() : folder + "/" + name + kWadSuffix;
}

bool IsPrefabName(const std::string& name) {
  // The empty name needs its own test, since all_of is true for an empty range.
  if (name.empty() || name.size() > kLongestPrefabName) return false;
  return std::all_of(name.begin(), name.end(), PlainNameCharacter);
}

std::vector<std::string> PrefabNames() {
  std::vector<std::string> names;
  const std::string folder = PrefabFolder();
  DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
  if (directory == nullptr) return names;
  const size_t suffix = strlen(kWadSuffix);
  while (struct dirent* entry = readdir(directory)) {
    const std::string file = entry->d_name;
    // With `<=` a file called just ".wad" is passed over, as its name would be empty; "ab.wad"
    // leaves "ab".
    if (file.size() <= suffix || file.compare(file.size() - suffix, suffix, kWadSuffix) != 0) continue;
    const std::string name = file.substr(0, file.size() - suffix);
    struct stat info;
    // stat follows symbolic links, so a link to a regular file is listed, while a folder named
    // like a prefab is not.
    if (IsPrefabName(name) && stat((folder + "/" + file).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

bool WritePieceFile(const std::string& path, const LevelPiece& piece, std::string& why) {
  if (path.empty()) {
    why = "there is no folder for it (set XDG_STATE_HOME, XDG_DATA_HOME or HOME)";
    return false;
  }
  const std::string folder = FolderOf(path);
  if (!folder.empty() && !MakeFolders(folder)) {
    why = "the folder " + PrintableName(folder) + " cannot be made";
    return false;
  }
  const std::vector<uint8_t> bytes = PieceWad(piece);
  OutputFile out;
  if (!OpenOutputFile(out, path, "wb")) {
    why = PrintableName(path) + " cannot be written (" + strerror(errno) + ")";
    return false;
  }
  const bool written = fwrite(bytes.data(), 1, bytes.size(), out.file) == bytes.size();
  if (!written || !CommitOutputFile(out)) {
    // The reason is put together before DiscardOutputFile runs, because further file calls could
    // change errno.
    why = "writing " + PrintableName(path) + " failed (" + strerror(errno) + ")";
    DiscardOutputFile(out);
    return false;
  }
  return true;
}

bool ReadPieceFile(const std::string& path, LevelPiece& piece, std::string& why) {
  FILE* file = path.empty() ? nullptr : OpenPlainFileToRead(path);
  if (file == nullptr) {
    why = errno == EINVAL ? "it is damaged: it is no plain file of a piece's size" : "there is no such file";
    return false;
  }
  FileHandle handle(file);
  struct stat info;
  // The size is tested before the buffer is allocated, so a huge file costs no memory; exactly
  // 8388608 bytes still passes.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestPieceFile) {
    why = "it is damaged: it is no plain file of a piece's size";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  // An empty file skips the read and is left for ReadPieceWad to judge.
  if (!bytes.empty() && fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    why = "it cannot be read";
    return false;
  }
  std::string damage;
  if (!ReadPieceWad(bytes, piece, damage)) {
    why = "it is damaged: " + damage;
    return false;
  }
  return true;
}
