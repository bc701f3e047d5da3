#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillora {

// The thread on which the simulated ads SDK and its consent module answer. Work runs in the order it is
// due (and, when due at the same time, in the order it was posted), one piece at a time, never inside the
// call that posted it.
//
// Work is posted on behalf of an owner (the network or the consent module); an owner that goes away
// first withdraws its work with Withdraw, so nothing runs against it afterwards.
class SdkThread {
 public:
  using Task = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  explicit SdkThread(std::string name = "ads-sdk");
  // Drops what has not run and joins the thread. Must not run on the thread itself.
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Post(const void* owner, std::chrono::milliseconds delay, Task task);
  // Drops the owner's queued work and, unless called from the thread itself, waits for the owner's work
  // that is running to end.
  void Withdraw(const void* owner);

  // Blocks until nothing runs and nothing is queued (delayed work included), or, while paused, until
  // nothing runs. For tests and for the program's clean exit; work that keeps posting more keeps it
  // waiting.
  void WaitForIdle();
  bool idle() const;

  // While paused, queued work stays queued (tests use it to hold an answer back at a chosen moment).
  void Pause();
  void Resume();

  bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  const std::string& name() const { return name_; }

 private:
  struct Item {
    Clock::time_point due;
    std::uint64_t sequence = 0;
    const void* owner = nullptr;
    Task task;
  };
  static bool Later(const Item& a, const Item& b);
  void Run();

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable changed_;
  std::vector<Item> queue_;  // a heap, earliest on top
  std::uint64_t nextSequence_ = 0;
  const void* runningOwner_ = nullptr;
  bool running_ = false;
  bool paused_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quillora
