// Building the levels of a run at once in worker processes: each worker is a copy of the
// program made once the WAD files are read, takes the next level of a shared order, builds
// it and sends its report back; the reports are handed on in the levels' own order, so that
// what is printed is what building them one after the other prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The jobs of a run: `count` of them, numbered from 0, started in `order` (a permutation of
// the numbers, the longest first) by up to `workers` processes. `run` builds job i in a
// worker and returns its report; `deliver` gets the reports in the parent in the jobs' own
// order, a null one for a job whose worker stopped before reporting it (a crash), and returns
// false to end the run: then no worker starts another job, and no later job is delivered.
struct WorkerJobs {
  int count = 0;
  std::vector<int> order;
  int workers = 1;
  std::function<std::string(int)> run;
  std::function<bool(int, const std::string*)> deliver;
};

// Runs the jobs; false when not even one worker could be started (nothing was run, nothing
// delivered: the caller builds the jobs itself).
bool RunInWorkers(const WorkerJobs& jobs);
