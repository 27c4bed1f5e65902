// DOS-style name resolution and output files written through a temporary file.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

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

// The path to write to: an existing file matched like an input, else the folder resolved
// and the last component as given.
std::string ResolveTarget(const std::string& name) {
  std::string path = ResolveDosPath(name);
  if (PathExists(path)) return path;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string folder = ResolveDosPath(path.substr(0, slash == 0 ? 1 : slash));
  return Join(folder, path.substr(slash + 1));
}

}  // namespace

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
  out.target = ResolveTarget(name);
  if (out.target.empty()) return false;
  struct stat info;
  if (stat(out.target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  std::string pattern = out.target + ".vorn-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  out.file = fdopen(fd, mode);
  if (out.file == nullptr) {
    close(fd);
    unlink(buffer.data());
    return false;
  }
  out.temporary = buffer.data();
  PendingOutputs().push_back(&out);
  return true;
}

bool CommitOutputFile(OutputFile& out) {
  if (out.file == nullptr) return false;
  bool ok = fflush(out.file) == 0 && !ferror(out.file);
  ok = fclose(out.file) == 0 && ok;
  out.file = nullptr;
  if (ok) ok = rename(out.temporary.c_str(), out.target.c_str()) == 0;
  if (!ok) unlink(out.temporary.c_str());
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
