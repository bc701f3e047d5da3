#include "device_services/open_gallery.h"

#include <string>

#include "platform/engine_context.h"
#include "platform/log.h"
#include "platform/scene_object.h"

using quillora::LogInfo;

void OpenGallery::OpenPhoneGallery() {
  TattooImage = quillora::FindComponent<quillora::TextureView>(*this);
  engine().gallery().SelectMedia(
      *this, quillora::MediaSelectOptions::Images(1),
      [this](auto items, auto error) { OnMediaSelected(std::move(items), error); });
}

void OpenGallery::OnMediaSelected(std::vector<std::shared_ptr<quillora::MediaItem>> items,
                                  quillora::OptionalServiceError error) {
  if (error) {
    LogInfo("Select image from gallery failed with error. Error: " + error->ToString());
    return;
  }
  LogInfo("Selected media content: " + std::to_string(items.size()));
  if (items.empty()) return;
  items.front()->LoadAsTexture(
      *this, [this](auto texture, auto loadError) { OnPictureLoaded(std::move(texture), loadError); });
}

void OpenGallery::OnPictureLoaded(std::shared_ptr<quillora::ImageTexture> texture,
                                  quillora::OptionalServiceError error) {
  // A gallery that answers with neither a texture nor an error has failed all the same.
  if (!error && !texture) error = quillora::ServiceError("the gallery gave no texture");
  if (error) {
    LogInfo("Error loading as texture:" + error->ToString());
    return;
  }
  LogInfo("Successfully loaded the texture.");
  quillora::TextureView* view = TattooImage.get();
  if (view == nullptr) {
    LogInfo("The loaded picture has no texture view to show it on object '" + sceneObject().name() + "'.");
    return;
  }
  // The picture belongs to the screen; the view only shows it. The one shown before is neither destroyed
  // nor released here.
  view->SetTexture(texture);
  texture->SetWrapMode(quillora::TextureWrapMode::Clamp);
  Done = true;
}

const quillora::FieldTable& OpenGallery::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&OpenGallery::Done>("Done"),
  };
  return table;
}
