/*
 * Keeps a number between two bounds and mirrors it in a track, a fill and a handle. Changes to the
 * value, range or rounding pass through Settle, which limits and rounds, and then ShowValue, which
 * moves the parts by their anchors. Only the pointer path compares old and new and raises changed.
 * Settings made before OnCreate are stored, and its closing ShowValue draws them.
 */
#include "engine/ui/controls/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/controls/control_parts.h"
#include "engine/ui/controls/control_style.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"

namespace quillora {

void Slider::OnCreate() {
  SceneObject& object = sceneObject();
  area_ = &control_parts::OwnImage(object, RgbaColour{});
  // The track leaves half a handle at each end, so the handle stays inside the slider at either bound.
  SceneObject& track = object.CreateChild("Track");
  RectLayout& t = track.AddComponent<RectLayout>();
  t.SetAnchorMin({0.0f, 0.5f});
  t.SetAnchorMax({1.0f, 0.5f});
  t.SetSizeRelativeToAnchors({-kHandleSide, kTrackHeight});
  track_ = &track.AddComponent<UiImage>([](UiImage& i) { i.SetColour(control_style::kOutline); });
  SceneObject& fill = track.CreateChild("Fill");
  RectLayout& f = fill.AddComponent<RectLayout>();
  f.SetPivot({0.0f, 0.5f});
  f.SetAnchorMin({0.0f, 0.0f});
  fill_ = &fill.AddComponent<UiImage>();
  SceneObject& handle = track.CreateChild("Handle");
  handle.AddComponent<RectLayout>().SetSizeRelativeToAnchors({kHandleSide, kHandleSide});
  handle_ = &handle.AddComponent<UiImage>();
  control_parts::AddImage(
      handle, "Centre", control_style::kSurface,
      {kHandleSide * 0.25f, kHandleSide * 0.25f, kHandleSide * 0.25f, kHandleSide * 0.25f})
      .SetReceivesPointer(false);
  // The parts let the pointer through, so the transparent image on the slider's own object takes
  // it over the whole rectangle.
  for (UiImage* part : {track_, fill_, handle_}) part->SetReceivesPointer(false);
  ShowValue();
}

// Relies on min_ <= max_, which SetRange keeps by swapping; std::clamp is undefined otherwise.
float Slider::Settle(float value) const {
  value = std::clamp(value, min_, max_);
  if (!wholeNumbers_) return value;
  // Rounding alone could leave the range: in 0.5 to 3.5 a value of 3.5 rounds to 4 and is brought
  // back to 3.
  const float low = std::ceil(min_);
  const float high = std::floor(max_);
  // A range with no whole number in it (0.2 to 0.8) keeps its minimum.
  return low <= high ? std::clamp(std::round(value), low, high) : min_;
}

void Slider::SetRange(float minValue, float maxValue) {
  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  // The settled value replaces the old one, so widening the range later does not bring the former
  // value back.
  value_ = Settle(value_);
  ShowValue();
}

void Slider::SetValue(float value) {
  // std::clamp would let NaN through; an infinite value simply ends at a bound.
  if (std::isnan(value)) return;
  value_ = Settle(value);
  ShowValue();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  value_ = Settle(value_);
  ShowValue();
}

void Slider::SetInteractable(bool interactable) {
  interactable_ = interactable;
  ShowValue();
}

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::ShowValue() {
  if (track_ == nullptr) return;
  const float t = normalizedValue();
  const RgbaColour accent = interactable_ ? control_style::kAccent : control_style::kDisabled;
  fill_->SetColour(accent);
  handle_->SetColour(accent);
  // Both follow the value as a share of the track's width, so they stay right when it is resized.
  RectLayout& f = *fill_->sceneObject().FindComponent<RectLayout>();
  // The fill's left anchor stays at 0 and its size adds nothing, so at t = 0.25 on a track 336
  // wide it covers 84.
  f.SetAnchorMax({t, 1.0f});
  f.SetSizeRelativeToAnchors({0.0f, 0.0f});
  RectLayout& h = *handle_->sceneObject().FindComponent<RectLayout>();
  h.SetAnchorMin({t, 0.5f});
  h.SetAnchorMax({t, 0.5f});
}

void Slider::SetFromPointer(Vector2D screenPoint) {
  if (!interactable_) return;
  const RectLayout& t = *track_->sceneObject().FindComponent<RectLayout>();
  Vector2D local;
  if (!t.ScreenPointToLocal(screenPoint, local)) return;
  const Rectangle2D r = t.rect();
  // Clamped so that a drag past either end gives the bound; a track without width gives the
  // minimum.
  const float share = r.width > 0.0f ? std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
  const float before = value_;
  // A quarter along a range of 50 to 600 is 50 + 0.25 * 550 = 187.5, or 188 with whole numbers.
  value_ = Settle(min_ + share * (max_ - min_));
  ShowValue();
  // Compared after settling, so a drag that stays within one whole number raises nothing.
  if (value_ != before) changed.Invoke();
}

void Slider::OnPointerDown(const PointerEventData& event) {
  SetFromPointer(event.position);
}

void Slider::OnPointerDrag(const PointerEventData& event) {
  SetFromPointer(event.position);
}

}  // namespace quillora
