#pragma once

// A horizontal slider: a value between a minimum and a maximum (whole numbers only, if asked), shown by a
// handle on a track filled up to it. A tap on the track puts the value there; a drag moves it, also
// when the pointer strays off the slider.
//
// A screen sizes the slider's object with a RectLayout (the track spans its width, the whole rectangle
// takes the pointer), adds the Slider and binds `changed`:
//   Slider& radius = o.AddComponent<Slider>([](Slider& s) {
//     s.SetRange(50.0f, 600.0f);
//     s.SetValue(200.0f);
//   });
//   radius.changed.AddListener([&] { warp.radius = radius.value(); });
// `changed` is raised when the user moves the value, not for SetValue or SetRange.

#include "platform/pointer_input.h"
#include "platform/script_component.h"
#include "platform/ui_image.h"
#include "shared/listener_event.h"

namespace quillora {

class Slider : public UiBehaviour, public PointerDownReceiver, public PointerDragReceiver {
 public:
  static constexpr float kHandleSide = 64.0f;
  static constexpr float kTrackHeight = 12.0f;

  ListenerEvent changed;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A range given upside down is turned round; one with a bound that is not a finite number is refused,
  // changing nothing. The value is brought into the new range.
  void SetRange(float minValue, float maxValue);

  float value() const { return value_; }
  // Clamped into the range and rounded when whole numbers are asked; not a number is ignored.
  void SetValue(float value);

  // Where the value lies in the range, 0 to 1 (0 for a range of one value).
  float normalizedValue() const;

  // Rounds the value to the nearest whole number within the range (a range that holds none keeps its
  // minimum).
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool wholeNumbers);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);

  // The parts, once the slider is on an object: the hit area (on the slider's object, transparent), the
  // track, its filled part and the handle.
  UiImage& area() const { return *area_; }
  UiImage& track() const { return *track_; }
  UiImage& fill() const { return *fill_; }
  UiImage& handle() const { return *handle_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerDrag(const PointerEventData& event) override;

 protected:
  void OnCreate() override;

 private:
  float Settle(float value) const;
  void SetFromPointer(Vector2D screenPoint);
  void ShowValue();

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  UiImage* area_ = nullptr;
  UiImage* track_ = nullptr;
  UiImage* fill_ = nullptr;
  UiImage* handle_ = nullptr;
};

}  // namespace quillora
