#pragma once

#include <memory>
#include <vector>

#include "platform/engine_object.h"
#include "platform/gallery.h"
#include "platform/image_texture.h"
#include "platform/reflection.h"
#include "platform/script_component.h"
#include "platform/texture_view.h"
#include "shared/service_error.h"

// Lets the user choose one picture in the gallery and shows it on the texture view of this object.
class OpenGallery : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // True once a picture has been shown; the screens' scripts may set it back.
  bool Done = false;

  void OpenPhoneGallery();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 private:
  void OnMediaSelected(std::vector<std::shared_ptr<quillora::MediaItem>> items,
                       quillora::OptionalServiceError error);
  void OnPictureLoaded(std::shared_ptr<quillora::ImageTexture> texture, quillora::OptionalServiceError error);

  quillora::Ref<quillora::TextureView> TattooImage;
};
