#pragma once

namespace quillora {

// Something the UI toolkit rebuilds late in the frame: layouts first (text labels), then graphics. A
// request made while the toolkit rebuilds is served at its next rebuild, so a handler that dirties its
// own element during a rebuild cannot recurse.
class UiRebuildTarget {
 public:
  virtual void RebuildLayout() {}
  virtual void RebuildGraphic() {}

 public:
  virtual ~UiRebuildTarget() = default;

 private:
  friend class UiToolkit;
  bool layoutQueued_ = false;
  bool graphicQueued_ = false;
};

}  // namespace quillora
