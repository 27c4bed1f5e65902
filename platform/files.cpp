// DOS-style name resolution and output files written through a temporary file.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The most symbolic links followed for one name, as the system itself allows.
constexpr int kLinkLimit = 40;

bool PathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The entry of `folder` equal to `component` ignoring case (the first in byte order when
// several match), or empty.
std::string MatchInFolder(const std::string& folder, const std::string& component) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (struct dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      if (best.empty() || best > entry->d_name) best = entry->d_name;
    }
  }
  closedir(dir);
  return best;
}

std::string Join(const std::string& folder, const std::string& component) {
  if (folder.empty()) return component;
  if (folder.back() == '/') return folder + component;
  return folder + "/" + component;
}

std::vector<OutputFile*>& PendingOutputs() {
  static std::vector<OutputFile*> pending;
  return pending;
}

void Unregister(OutputFile* out) {
  auto& pending = PendingOutputs();
  pending.erase(std::remove(pending.begin(), pending.end(), out), pending.end());
}

// The path named for writing, before links are followed: an existing file matched like an
// input, else the folder resolved and the last component as given.
std::string ResolveTarget(const std::string& name) {
  std::string path = ResolveDosPath(name);
  if (PathExists(path)) return path;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string folder = ResolveDosPath(path.substr(0, slash == 0 ? 1 : slash));
  return Join(folder, path.substr(slash + 1));
}

// The folder part of a path with its final '/', or empty for a name in the current folder.
std::string FolderPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no link, also when
// the chain ends at nothing yet); empty for a loop or an unreadable link.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops <= kLinkLimit; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> buffer(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : PATH_MAX);
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    std::string link(buffer.data(), static_cast<size_t>(length));
    // A relative link names a file in the folder that holds the link.
    path = link[0] == '/' ? link : FolderPart(path) + link;
  }
  return {};
}

// Makes a finished rename survive a power cut. The new file is in place whatever happens
// here, so a failure only costs that guarantee and is not reported.
void SyncFolderOf(const std::string& path) {
  const std::string folder = FolderPart(path);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// `before`, `name` and `after` in one text, appended in turn (GCC 12 warns wrongly about
// -Wrestrict where a literal and a string are joined with +).
std::string Sentence(const std::string& before, const std::string& name, const std::string& after) {
  std::string text = before;
  text.append(name);
  text.append(after);
  return text;
}

}  // namespace

std::string WhyNoFileCanBeWritten(const std::string& name) {
  std::string path = ResolveOutputPath(name);
  if (path.empty()) return "its symbolic links go round in a circle";
  if (path.size() >= PATH_MAX) return Sentence("the name is longer than ", std::to_string(PATH_MAX - 1), " characters");
  if (path.back() == '/') return "the name ends with a folder, not a file";
  for (size_t start = 0; start < path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash - start > NAME_MAX) {
      return Sentence("\"", path.substr(start, 16), "...\" is longer than " + std::to_string(NAME_MAX) + " characters");
    }
    start = slash + 1;
  }
  // The folder without its final '/', so that a plain file in its place is seen as one.
  std::string folder = FolderPart(path);
  if (folder.empty()) folder.push_back('.');
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return Sentence("there is no folder \"", folder, "\"");
  if (!S_ISDIR(info.st_mode)) return Sentence("\"", folder, "\" is not a folder");
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Sentence("the folder \"", folder, std::string("\" takes no new files: ") + strerror(errno));
  }
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Sentence("\"", path, "\" is a folder");
  return {};
}

std::string ResolveDosPath(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || PathExists(path)) return path;

  std::string resolved = path[0] == '/' ? "/" : "";
  size_t position = path[0] == '/' ? 1 : 0;
  bool matching = true;
  while (position <= path.size()) {
    size_t slash = path.find('/', position);
    if (slash == std::string::npos) slash = path.size();
    std::string component = path.substr(position, slash - position);
    position = slash + 1;
    if (component.empty()) continue;
    if (matching && !PathExists(Join(resolved, component))) {
      std::string match = MatchInFolder(resolved, component);
      if (match.empty()) {
        matching = false;
      } else {
        component = match;
      }
    }
    resolved = Join(resolved, component);
  }
  return resolved;
}

FILE* OpenResolved(const std::string& name, const char* mode) {
  return fopen(ResolveDosPath(name).c_str(), mode);
}

std::string ResolveOutputPath(const std::string& name) { return FollowLinks(ResolveTarget(name)); }

bool OutputReplacesOpenFile(const std::string& outputName, FILE* open) {
  if (open == nullptr) return false;
  std::string path = ResolveOutputPath(outputName);
  struct stat target, opened;
  if (path.empty() || stat(path.c_str(), &target) != 0) return false;
  if (fstat(fileno(open), &opened) != 0) return false;
  return target.st_dev == opened.st_dev && target.st_ino == opened.st_ino;
}

std::string ProgramFolder() {
  char* real = realpath("/proc/self/exe", nullptr);
  if (real == nullptr) return {};
  std::string path = real;
  free(real);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

OutputFile::~OutputFile() {
  if (file != nullptr || !temporary.empty()) DiscardOutputFile(*this);
}

bool OpenOutputFile(OutputFile& out, const std::string& name, const char* mode) {
  if (out.file != nullptr) DiscardOutputFile(out);
  out.target = ResolveOutputPath(name);
  if (out.target.empty()) return false;
  // Only a plain file is replaced: renaming over a folder fails, and over a device or a
  // pipe it would take that away from everyone who uses it.
  struct stat info;
  bool replacing = stat(out.target.c_str(), &info) == 0;
  if (replacing && !S_ISREG(info.st_mode)) return false;
  std::string pattern = out.target + ".vorn-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; the result gets the bits of the file it replaces, or
  // those any new file gets.
  mode_t permissions = 0;
  if (replacing) {
    permissions = info.st_mode & 0777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    permissions = 0666 & ~mask;
  }
  fchmod(fd, permissions);
  out.file = fdopen(fd, mode);
  if (out.file == nullptr) {
    close(fd);
    unlink(buffer.data());
    return false;
  }
  out.temporary = buffer.data();
  out.replacing = replacing;
  PendingOutputs().push_back(&out);
  return true;
}

bool CommitOutputFile(OutputFile& out) {
  if (out.file == nullptr) return false;
  // A replaced file's data must be on the disk before the rename takes the old file away,
  // or a power cut could leave neither. A new file costs no such wait: at worst it is
  // missing or empty after a power cut, and nothing the user had is lost.
  bool ok = fflush(out.file) == 0 && !ferror(out.file);
  if (ok && out.replacing) ok = fsync(fileno(out.file)) == 0;
  ok = fclose(out.file) == 0 && ok;
  out.file = nullptr;
  if (ok) ok = rename(out.temporary.c_str(), out.target.c_str()) == 0;
  if (ok) {
    if (out.replacing) SyncFolderOf(out.target);
  } else {
    unlink(out.temporary.c_str());
  }
  out.temporary.clear();
  Unregister(&out);
  return ok;
}

void DiscardOutputFile(OutputFile& out) {
  if (out.file != nullptr) fclose(out.file);
  out.file = nullptr;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  out.temporary.clear();
  Unregister(&out);
}

void DiscardAllOutputFiles() {
  std::vector<OutputFile*> pending = PendingOutputs();
  for (OutputFile* out : pending) DiscardOutputFile(*out);
}

bool MakeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    mkdir(path.substr(0, at).c_str(), 0700);
  }
  mkdir(path.c_str(), 0700);
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
