#pragma once

#include <cstdint>
#include <vector>

#include "platform/renderer3d.h"
#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

// A line through a list of points in the screen's space, shaded from a start colour at the first point to
// an end colour at the last.
class LineRenderer : public Renderer3D {
 public:
  // A new line has two points, both at the origin, and is white from end to end.
  LineRenderer() : positions_(2) {}

  std::int32_t positionCount() const { return static_cast<std::int32_t>(positions_.size()); }
  // Grows with points at the origin or drops points from the end; a negative count gives no points.
  void SetPositionCount(std::int32_t count) {
    positions_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  }

  // The point at `index`; the origin for an index outside 0..positionCount()-1.
  Vector3D position(std::int32_t index) const {
    return InRange(index) ? positions_[static_cast<std::size_t>(index)] : Vector3D{};
  }
  // False, changing nothing, for an index outside 0..positionCount()-1: the line never grows by itself.
  bool SetPosition(std::int32_t index, Vector3D position) {
    if (!InRange(index)) return false;
    positions_[static_cast<std::size_t>(index)] = position;
    return true;
  }

  RgbaColour startColour() const { return startColour_; }
  void SetStartColour(RgbaColour colour) { startColour_ = colour; }
  RgbaColour endColour() const { return endColour_; }
  void SetEndColour(RgbaColour colour) { endColour_ = colour; }

 private:
  bool InRange(std::int32_t index) const { return index >= 0 && index < positionCount(); }

  std::vector<Vector3D> positions_;
  RgbaColour startColour_ = RgbaColour::White();
  RgbaColour endColour_ = RgbaColour::White();
};

}  // namespace quillora
