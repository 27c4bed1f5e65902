// The threads of one build: a queue of tasks (the halves of the tree still to build) and
// parallel runs (the candidates of a large list) that idle threads help with.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "nodes/nodes_work.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// A parallel run: its pieces are claimed one by one by whichever thread is free.
struct ParallelRun {
  const std::function<void(int32_t)>* run = nullptr;
  int32_t chunks = 0;
  std::atomic<int32_t> next{0};
  int helpers = 0;  // threads other than the owner inside Help, under the pool's mutex
};

void Help(ParallelRun& run) {
  for (int32_t chunk = run.next.fetch_add(1); chunk < run.chunks; chunk = run.next.fetch_add(1)) {
    (*run.run)(chunk);
  }
}

// How often the thread that started the build reports progress while it waits.
constexpr std::chrono::milliseconds kReportInterval{20};

}  // namespace

struct WorkerPool {
  std::mutex mutex;
  std::condition_variable changed;  // work queued, a task finished, a helper left, the end
  std::vector<std::function<void()>> tasks;  // the last queued runs first
  std::vector<ParallelRun*> runs;            // runs that still have pieces to claim
  int64_t unfinished = 0;                    // tasks queued or running
  bool stopping = false;
  std::vector<std::thread> threads;

  // One step of work for a thread holding `lock`: help a run or run a task. False when
  // there was nothing to do. `ranTask` tells whether a task finished.
  bool Step(std::unique_lock<std::mutex>& lock, bool& ranTask) {
    ranTask = false;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      ParallelRun* run = *it;
      if (run->next.load() >= run->chunks) continue;  // its owner takes it off the list
      ++run->helpers;
      lock.unlock();
      Help(*run);
      lock.lock();
      if (--run->helpers == 0) changed.notify_all();
      return true;
    }
    if (!tasks.empty()) {
      std::function<void()> task = std::move(tasks.back());
      tasks.pop_back();
      lock.unlock();
      task();
      lock.lock();
      --unfinished;
      ranTask = true;
      changed.notify_all();
      return true;
    }
    return false;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
      bool ranTask = false;
      if (!Step(lock, ranTask)) changed.wait(lock);
    }
  }
};

int AvailableProcessors() {
#ifdef __linux__
  // The processors this process may run on, which a container or taskset may limit.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool* StartWorkerPool(int threads) {
  WorkerPool* pool = new WorkerPool;
  for (int i = 1; i < threads; ++i) pool->threads.emplace_back([pool] { pool->Work(); });
  return pool;
}

void StopWorkerPool(WorkerPool* pool) {
  if (pool == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    pool->stopping = true;
  }
  pool->changed.notify_all();
  for (std::thread& thread : pool->threads) thread.join();
  delete pool;
}

int PoolThreads(const WorkerPool* pool) {
  return pool == nullptr ? 1 : static_cast<int>(pool->threads.size()) + 1;
}

void RunParallel(WorkerPool* pool, int32_t chunks, const std::function<void(int32_t)>& run) {
  ParallelRun parallel;
  parallel.run = &run;
  parallel.chunks = chunks;
  if (pool == nullptr || pool->threads.empty()) {
    Help(parallel);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    pool->runs.push_back(&parallel);
  }
  pool->changed.notify_all();
  Help(parallel);
  std::unique_lock<std::mutex> lock(pool->mutex);
  pool->runs.erase(std::find(pool->runs.begin(), pool->runs.end(), &parallel));
  pool->changed.wait(lock, [&parallel] { return parallel.helpers == 0; });
}

void SubmitTask(WorkerPool* pool, std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    pool->tasks.push_back(std::move(task));
    ++pool->unfinished;
  }
  pool->changed.notify_all();
}

void RunTasksUntilDone(WorkerPool* pool, const std::function<void()>& report) {
  std::unique_lock<std::mutex> lock(pool->mutex);
  while (pool->unfinished > 0) {
    bool ranTask = false;
    if (pool->Step(lock, ranTask)) {
      if (ranTask) {
        lock.unlock();
        report();
        lock.lock();
      }
      continue;
    }
    pool->changed.wait_for(lock, kReportInterval);
    lock.unlock();
    report();
    lock.lock();
  }
}
