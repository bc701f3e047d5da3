#pragma once

#include <cstddef>

namespace quillora::testing {

// Counts heap allocations made through operator new on the calling thread while it is alive.
// Used to show that warm per-frame paths allocate nothing.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t count() const;

 private:
  std::size_t start_;
  bool previous_;
};

}  // namespace quillora::testing
