// A benchmark main that prints, after the usual table, one line per pair of benchmarks: how many times
// the subject's time the baseline's is ("ratio: subject / baseline = 1.23"), or the subject's own share
// when a third benchmark measures work the subject includes ("ratio: (subject - part) / baseline"). It
// takes the median when the run was repeated, else the last run. A pair with a missing or skipped side says
// so. The time is the processor time, or the benchmark's own (manual) time where it keeps one, so that other
// work on a shared machine does not move the ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillora::bench {

struct RatioPair {
  std::string subject;  // "BM_Name/arg", as the table prints it without aggregate or time suffixes
  std::string baseline;
  std::string minus = {};  // optional: taken off the subject's time
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioPair> pairs)
      : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      Seconds& s = seconds_[key];
      if (median || !s.fromMedian) {
        const bool ownTime = !run.run_name.time_type.empty();
        s.value = (ownTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
        s.fromMedian = median;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const RatioPair& pair : pairs_) {
      const std::string numerator =
          pair.minus.empty() ? pair.subject : "(" + pair.subject + " - " + pair.minus + ")";
      const auto subject = seconds_.find(pair.subject);
      const auto baseline = seconds_.find(pair.baseline);
      const auto minus = seconds_.find(pair.minus);
      if (subject == seconds_.end() || baseline == seconds_.end() ||
          (!pair.minus.empty() && minus == seconds_.end())) {
        std::printf("ratio: %s / %s: not measured in this run\n", numerator.c_str(), pair.baseline.c_str());
        continue;
      }
      const double taken = pair.minus.empty() ? 0.0 : minus->second.value;
      std::printf("ratio: %s / %s = %.2f\n", numerator.c_str(), pair.baseline.c_str(),
                  (subject->second.value - taken) / baseline->second.value);
    }
    std::fflush(stdout);
  }

 private:
  struct Seconds {
    double value = 0.0;
    bool fromMedian = false;
  };
  std::vector<RatioPair> pairs_;
  std::map<std::string, Seconds> seconds_;
};

// Runs the registered benchmarks with the ratio lines; returns main's exit code.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace quillora::bench
