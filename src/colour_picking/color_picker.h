#pragma once

#include <optional>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "platform/pointer_input.h"
#include "platform/reflection.h"
#include "platform/script_component.h"
#include "platform/ui_image.h"
#include "shared/colour.h"
#include "shared/listener_event.h"
#include "shared/vector.h"

// Picks the colour of the palette picture under the pointer. Sits on the object of the UiImage that shows
// the palette; a tap, and every step of a drag that began on it, reads the palette texture's pixel under
// the pointer into Result, moves the marker image to the pointer and invokes Event.
//
// The palette and the marker must lie on a canvas drawn over the screen: the pointer's screen position is
// taken as a world position for both. Texture pixel (0, 0) lies at the palette's pivot, so the rectangle
// covers the whole texture when its pivot is its lower-left corner.
class ColorPicker : public quillora::ScriptComponent,
                    public quillora::PointerEnterReceiver,
                    public quillora::PointerExitReceiver,
                    public quillora::PointerClickReceiver,
                    public quillora::PointerDragReceiver,
                    public quillora::PointerDragEndReceiver,
                    public quillora::ReflectedComponent {
 public:
  // The palette texture; its pixels must be readable by the processor.
  quillora::Ref<quillora::ImageTexture> TextureSource;
  // The marker moved to the pointer at each pick.
  quillora::Ref<quillora::UiImage> Pointer;
  // The last picked colour.
  quillora::RgbaColour Result{0.0f, 0.0f, 0.0f, 0.0f};
  bool IncludeAlphaChannel = true;
  std::optional<quillora::ListenerEvent> Event;
  bool ShowHidePointerOnDragDrop = true;

  // Help texts of the two switches, for the authors of the screens.
  static constexpr const char* kIncludeAlphaChannelHelp = "Include alpha channel of the picked color";
  static constexpr const char* kShowHidePointerOnDragDropHelp = "Hide pointer graphics on drop";

  // Shows the picker's object when it is not active in the screen (itself or a parent hidden), hides it
  // otherwise.
  void PUBLIC_ShowHide();
  void PUBLIC_ShowHide(bool Active);
  quillora::RgbaColour PUBLIC_GetColor() const { return Result; }

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 protected:
  void OnCreate() override;

 private:
  // The event data is not used: the pick reads the platform's current pointer position.
  void OnPointerEnter(const quillora::PointerEventData& event) override;
  void OnPointerExit(const quillora::PointerEventData& event) override;
  void OnPointerClick(const quillora::PointerEventData& event) override;
  void OnPointerDrag(const quillora::PointerEventData& event) override;
  void OnPointerDragEnd(const quillora::PointerEventData& event) override;

  void OnPickingColor();
  void MoveMarkerTo(quillora::Vector3D worldPosition);
  // Reads the pixel at texture coordinates (tx, ty) into Result when they lie inside TextureSize.
  void ReadPixel(float tx, float ty);

  quillora::Ref<quillora::UiImage> Texture_Image;
  quillora::Vector2D TextureSize{0.0f, 0.0f};
  bool cursorEnter = false;

  // The unreadable texture already reported, so that a drag reports it once rather than at every step.
  quillora::Ref<quillora::ImageTexture> reportedUnreadable_;
};
