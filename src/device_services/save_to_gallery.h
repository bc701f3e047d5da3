#pragma once

#include <string>
#include <string_view>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"
#include "platform/script_component.h"
#include "shared/service_error.h"

// Saves the finished picture as a PNG into the gallery's album "Logos" and tells the user the outcome in
// an alert dialog with one button.
class SaveToGallery : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  quillora::Ref<quillora::ImageTexture> Picture;
  quillora::Ref<quillora::SceneObject> SuccessMessageObject;
  quillora::Ref<quillora::SceneObject> ErrorMessageObject;
  quillora::Ref<quillora::SceneObject> OkButtonTextObject;

  void SavePicToGallery();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 private:
  void OnSaveFinished(bool success, quillora::OptionalServiceError error);
  void OnDialogButtonPressed();
};
