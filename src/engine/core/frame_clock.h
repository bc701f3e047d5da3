#pragma once

#include <chrono>

namespace quillora {

// Where the engine reads the time at the start of each frame. Tests inject a manual clock.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double Seconds() = 0;
};

class SteadyFrameClock final : public FrameClock {
 public:
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ManualFrameClock final : public FrameClock {
 public:
  explicit ManualFrameClock(double start = 0.0) : now_(start) {}
  double Seconds() override { return now_; }
  void Set(double seconds) { now_ = seconds; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

}  // namespace quillora
