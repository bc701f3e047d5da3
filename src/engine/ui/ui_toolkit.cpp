/*
 * Queues dirty elements in two lists, one for layouts and one for graphics, which Rebuild swaps
 * out and drains in that order.
 */
#include "engine/ui/ui_toolkit.h"

namespace quillora {

void UiToolkit::QueueLayout(const EngineObject& owner, UiRebuildTarget& target) {
  if (target.layoutQueued_) return;
  target.layoutQueued_ = true;
  layouts_.push_back({owner.lifeToken(), &target});
}

void UiToolkit::QueueGraphic(const EngineObject& owner, UiRebuildTarget& target) {
  if (target.graphicQueued_) return;
  target.graphicQueued_ = true;
  graphics_.push_back({owner.lifeToken(), &target});
}

void UiToolkit::Rebuild() {
  rebuilding_ = true;
  // Layouts first: a label laid out anew dirties its graphic, which is then rebuilt in the same pass.
  running_.swap(layouts_);
  for (const Entry& e : running_) {
    // The entry shares the token, so it can be read before the raw target pointer, which dangles
    // once the owner is gone.
    if (!e.owner->alive.load(std::memory_order_acquire)) continue;
    // Cleared before the call, so an element dirtied again while rebuilding joins layouts_ for the
    // next Rebuild.
    e.target->layoutQueued_ = false;
    e.target->RebuildLayout();
    ++rebuilds_;
  }
  running_.clear();
  running_.swap(graphics_);
  for (const Entry& e : running_) {
    if (!e.owner->alive.load(std::memory_order_acquire)) continue;
    e.target->graphicQueued_ = false;
    e.target->RebuildGraphic();
    ++rebuilds_;
  }
  running_.clear();
  rebuilding_ = false;
}

}  // namespace quillora
