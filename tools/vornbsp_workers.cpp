// Worker processes for vornbsp: forked once the WAD files are read, so that each starts with
// the master directory and the game definition in place and shares no state with the
// others but a counter in shared memory and its pipe to the parent.
#include "tools/vornbsp_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "wad/wad.h"

namespace {

// What the processes share: the next place in the order, whether to start no other job, and
// one flag per job telling that a worker took it.
struct Shared {
  std::atomic<int> next{0};
  std::atomic<int> stop{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uint8_t>::is_always_lock_free);

// The shared memory for `count` jobs, zeroed (the flags follow the counters); null when it
// cannot be had.
Shared* MapShared(int count, size_t& bytes) {
  bytes = sizeof(Shared) + static_cast<size_t>(count);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : new (memory) Shared;
}

std::atomic<uint8_t>& Taken(Shared& shared, int job) {
  return reinterpret_cast<std::atomic<uint8_t>*>(reinterpret_cast<char*>(&shared) + sizeof(Shared))[job];
}

// A descriptor of this process's own for the file open as `fd`: a copy made by fork shares
// its reading position with every other copy, so that two workers seeking in it at once
// would read each other's entries. -1 when there is none.
int OwnDescriptor(int fd, const std::string& name) {
  int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (own >= 0) return own;
  // Without /proc, the same file by its name, as long as it is still the one open.
  struct stat opened, named;
  own = open(ResolveDosPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (own < 0) return -1;
  if (fstat(fd, &opened) != 0 || fstat(own, &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    close(own);
    return -1;
  }
  return own;
}

// Gives every open WAD file a reading position of this process's own; false when one
// cannot have it.
bool ReopenWadFiles() {
  for (std::unique_ptr<WadFile>& wad : wads.wadFiles) {
    if (wad->handle == nullptr) continue;
    int own = OwnDescriptor(fileno(wad->handle.get()), wad->fileName);
    FILE* file = own >= 0 ? fdopen(own, "rb") : nullptr;
    if (file == nullptr) {
      if (own >= 0) close(own);
      return false;
    }
    wad->handle.reset(file);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// A worker's life: jobs taken in order until none is left or the parent says stop, each
// report sent as the job's number, its size and its bytes.
[[noreturn]] void Work(const WorkerJobs& jobs, Shared& shared, int out) {
  if (ReopenWadFiles()) {
    while (shared.stop.load() == 0) {
      const int place = shared.next.fetch_add(1);
      if (place >= jobs.count) break;
      const int job = jobs.order[static_cast<size_t>(place)];
      Taken(shared, job).store(1);
      const std::string report = jobs.run(job);
      const uint32_t head[2] = {static_cast<uint32_t>(job), static_cast<uint32_t>(report.size())};
      if (!WriteAll(out, head, sizeof(head)) || !WriteAll(out, report.data(), report.size())) break;
    }
  }
  close(out);
  // The parent's files, buffers and cleanups are the parent's: nothing of them is run here.
  _exit(0);
}

// One worker as the parent sees it.
struct Worker {
  pid_t pid = -1;
  int in = -1;          // the read end of its pipe, -1 once it is closed
  std::string pending;  // bytes read that make no whole report yet
};

// Takes the whole reports out of the worker's pending bytes.
void TakeReports(Worker& worker, std::vector<std::unique_ptr<std::string>>& reports) {
  size_t used = 0;
  uint32_t head[2];
  while (worker.pending.size() - used >= sizeof(head)) {
    memcpy(head, worker.pending.data() + used, sizeof(head));
    if (worker.pending.size() - used - sizeof(head) < head[1]) break;
    if (head[0] < reports.size()) {
      reports[head[0]] = std::make_unique<std::string>(worker.pending, used + sizeof(head), head[1]);
    }
    used += sizeof(head) + head[1];
  }
  worker.pending.erase(0, used);
}

void CloseWorker(Worker& worker) {
  close(worker.in);
  worker.in = -1;
  while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Starts up to `count` workers; those that could be started.
std::vector<Worker> StartWorkers(const WorkerJobs& jobs, Shared& shared, int count) {
  std::vector<Worker> workers;
  fflush(stdout);
  fflush(stderr);
  for (int i = 0; i < count; ++i) {
    int ends[2];
    if (pipe(ends) != 0) break;
    pid_t pid = fork();
    if (pid < 0) {
      close(ends[0]);
      close(ends[1]);
      break;
    }
    if (pid == 0) {
      close(ends[0]);
      for (Worker& earlier : workers) close(earlier.in);
      Work(jobs, shared, ends[1]);
    }
    close(ends[1]);
    workers.push_back(Worker{pid, ends[0], {}});
  }
  return workers;
}

}  // namespace

bool RunInWorkers(const WorkerJobs& jobs) {
  if (jobs.workers <= 1 || jobs.count <= 1) return false;
  size_t bytes = 0;
  Shared* shared = MapShared(jobs.count, bytes);
  if (shared == nullptr) return false;
  std::vector<Worker> workers = StartWorkers(jobs, *shared, std::min(jobs.workers, jobs.count));
  if (workers.empty()) {
    munmap(shared, bytes);
    return false;
  }

  std::vector<std::unique_ptr<std::string>> reports(static_cast<size_t>(jobs.count));
  int delivered = 0;  // jobs handed on so far, in their order
  bool stopped = false;
  auto deliverReady = [&] {
    while (!stopped && delivered < jobs.count && reports[static_cast<size_t>(delivered)] != nullptr) {
      stopped = !jobs.deliver(delivered, reports[static_cast<size_t>(delivered)].get());
      reports[static_cast<size_t>(delivered)].reset();
      ++delivered;
      if (stopped) shared->stop.store(1);
    }
  };
  size_t running = workers.size();
  std::vector<pollfd> polled;
  char buffer[1 << 16];
  while (running > 0) {
    polled.clear();
    for (const Worker& worker : workers) {
      if (worker.in >= 0) polled.push_back(pollfd{worker.in, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Worker& worker : workers) {
      if (worker.in < 0) continue;
      const pollfd* entry = nullptr;
      for (const pollfd& p : polled) entry = p.fd == worker.in ? &p : entry;
      if (entry == nullptr || entry->revents == 0) continue;
      ssize_t got = read(worker.in, buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        CloseWorker(worker);
        --running;
        continue;
      }
      worker.pending.append(buffer, static_cast<size_t>(got));
      TakeReports(worker, reports);
    }
    deliverReady();
  }
  for (Worker& worker : workers) {
    if (worker.in >= 0) CloseWorker(worker);
  }
  // Every worker has ended: a job none of them took is built here; one that a worker took
  // without reporting it was lost with that worker.
  for (; !stopped && delivered < jobs.count; ++delivered) {
    const size_t job = static_cast<size_t>(delivered);
    if (reports[job] == nullptr && Taken(*shared, delivered).load() == 0) {
      reports[job] = std::make_unique<std::string>(jobs.run(delivered));
    }
    stopped = !jobs.deliver(delivered, reports[job].get());
  }
  munmap(shared, bytes);
  return true;
}
