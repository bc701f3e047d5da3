// Runs a whole program as a child process and reports what it cost: its processor time (user and system,
// with any threads it ran) and the wall time. Processor time is what the benchmarks report, because it
// does not grow when other work on the machine preempts the child.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quillora::bench {

struct ChildCost {
  double cpuSeconds = 0.0;
  double wallSeconds = 0.0;
};

// Nothing when the program could not be started or did not exit with 0. Its output goes to /dev/null.
inline std::optional<ChildCost> RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return ChildCost{seconds(usage.ru_utime) + seconds(usage.ru_stime),
                   std::chrono::duration<double>(end - start).count()};
}

// Times one run of `args` per iteration as processor time (register with UseManualTime); the wall time
// of the last run goes into the "wall_ms" counter. A program that is not there skips the benchmark with
// a line saying so; one that fails skips it with `failure`.
inline void TimeChild(benchmark::State& state, const std::vector<std::string>& args, const char* failure) {
  if (access(args.front().c_str(), X_OK) != 0) {
    const std::string absent = args.front() + " is absent: skipped";
    state.SkipWithError(absent.c_str());
    return;
  }
  double wall = 0.0;
  for (auto _ : state) {
    const std::optional<ChildCost> cost = RunChild(args);
    if (!cost) {
      state.SkipWithError(failure);
      break;
    }
    state.SetIterationTime(cost->cpuSeconds);
    wall = cost->wallSeconds;
  }
  state.counters["wall_ms"] = wall * 1e3;
}

}  // namespace quillora::bench
