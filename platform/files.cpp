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

#include "platform/process.h"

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

// Temporary files are named "<target>.vorn-<process id>-XXXXXX", so that a later run can
// tell those of a process that ended before committing them.
constexpr const char* kTemporaryMark = ".vorn-";

// The process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t TemporaryOwner(const char* name) {
  const char* mark = strstr(name, kTemporaryMark);
  if (mark == nullptr) return 0;
  const char* digits = mark + strlen(kTemporaryMark);
  char* end = nullptr;
  long pid = strtol(digits, &end, 10);
  if (end == digits || *end != '-' || pid <= 0 || strlen(end + 1) != 6) return 0;
  if (strstr(end + 1, kTemporaryMark) != nullptr) return 0;
  return static_cast<pid_t>(pid);
}

// Removes from `folder` the temporary files of processes that no longer run (a kill or a
// power cut in the middle of a save); only plain files of this user are touched.
void RemoveStaleTemporaries(const std::string& folder) {
  const int savedErrno = errno;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = getpid();
  while (struct dirent* entry = readdir(dir)) {
    pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == self || ProcessExists(owner)) continue;
    std::string path = folder + entry->d_name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    unlink(path.c_str());
  }
  closedir(dir);
  errno = savedErrno;
}

// A new temporary file beside `target`; the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, std::string& path) {
  std::string pattern = target + kTemporaryMark + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd >= 0) path = buffer.data();
  return fd;
}

// Flushes and closes the temporary file, with its data on the disk when it replaces a file.
bool FinishTemporary(OutputFile& out) {
  bool ok = fflush(out.file) == 0 && !ferror(out.file);
  int error = ok ? 0 : errno;
  if (ok && out.replacing && fsync(fileno(out.file)) != 0) {
    ok = false;
    error = errno;
  }
  if (fclose(out.file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  out.file = nullptr;
  if (!ok) errno = error;
  return ok;
}

// Removes an unfinished temporary file, keeping errno for the caller's message.
void DropTemporary(OutputFile& out) {
  const int savedErrno = errno;
  if (out.file != nullptr) fclose(out.file);
  out.file = nullptr;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  out.temporary.clear();
  Unregister(&out);
  errno = savedErrno;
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

FILE* OpenPlainFileToRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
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

std::string UserFolder(const char* variable, const char* homePart, const char* tail) {
  const char* root = getenv(variable);
  if (root != nullptr && root[0] == '/') return std::string(root) + "/" + tail;
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/" + homePart + "/" + tail;
  return {};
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
  RemoveStaleTemporaries(FolderPart(out.target));
  std::string temporary;
  int fd = CreateTemporary(out.target, temporary);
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
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  out.temporary = temporary;
  out.replacing = replacing;
  PendingOutputs().push_back(&out);
  return true;
}

bool CommitOutputFile(OutputFile& out) {
  if (out.file == nullptr) return false;
  // A replaced file's data must be on the disk before the rename takes the old file away,
  // or a power cut could leave neither. A new file costs no such wait: at worst it is
  // missing or empty after a power cut, and nothing the user had is lost.
  bool ok = FinishTemporary(out) && rename(out.temporary.c_str(), out.target.c_str()) == 0;
  if (!ok) {
    DropTemporary(out);
    return false;
  }
  if (out.replacing) SyncFolderOf(out.target);
  out.temporary.clear();
  Unregister(&out);
  return true;
}

bool CommitOutputFiles(OutputFile& first, OutputFile& second) {
  if (first.file == nullptr || second.file == nullptr || !FinishTemporary(first) || !FinishTemporary(second)) {
    DropTemporary(first);
    DropTemporary(second);
    return false;
  }
  // The file `first` replaces stays reachable under a temporary name (a second link to it)
  // until `second` is in place, so that a failed last rename can put it back.
  std::string kept;
  if (first.replacing) {
    int fd = CreateTemporary(first.target, kept);
    if (fd >= 0) {
      close(fd);
      if (unlink(kept.c_str()) != 0 || link(first.target.c_str(), kept.c_str()) != 0) kept.clear();
    }
  }
  if (rename(first.temporary.c_str(), first.target.c_str()) != 0) {
    if (!kept.empty()) unlink(kept.c_str());
    DropTemporary(first);
    DropTemporary(second);
    return false;
  }
  first.temporary.clear();
  Unregister(&first);
  if (rename(second.temporary.c_str(), second.target.c_str()) != 0) {
    const int error = errno;
    if (!kept.empty()) {
      rename(kept.c_str(), first.target.c_str());
    } else if (!first.replacing) {
      unlink(first.target.c_str());
    }
    DropTemporary(second);
    errno = error;
    return false;
  }
  if (!kept.empty()) unlink(kept.c_str());
  second.temporary.clear();
  Unregister(&second);
  SyncFolderOf(first.target);
  if (FolderPart(second.target) != FolderPart(first.target)) SyncFolderOf(second.target);
  return true;
}

void DiscardOutputFile(OutputFile& out) { DropTemporary(out); }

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
