#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine_object.h"
#include "platform/ui_rebuild.h"

namespace quillora {

// The UI toolkit's late rebuild: every label whose layout is dirty is laid out again, then every dirty
// graphic rebuilds its mesh. Each element is queued at most once per kind.
class UiToolkit {
 public:
  void QueueLayout(const EngineObject& owner, UiRebuildTarget& target);
  void QueueGraphic(const EngineObject& owner, UiRebuildTarget& target);

  // Runs once per frame. Elements destroyed since they were queued are skipped.
  void Rebuild();

  bool rebuilding() const { return rebuilding_; }
  // Elements rebuilt so far: a window redraws only when it grew.
  std::uint64_t rebuilds() const { return rebuilds_; }

 private:
  struct Entry {
    std::shared_ptr<const LifeToken> owner;
    UiRebuildTarget* target;
  };
  std::vector<Entry> layouts_, graphics_, running_;
  bool rebuilding_ = false;
  std::uint64_t rebuilds_ = 0;
};

}  // namespace quillora
