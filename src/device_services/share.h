#pragma once

#include <string_view>

#include "platform/engine_object.h"
#include "platform/image_texture.h"
#include "platform/reflection.h"
#include "platform/script_component.h"
#include "platform/share_sheet.h"
#include "shared/service_error.h"

// Hands the finished picture, or the app's own text and store link, to the system share sheet.
class share : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // The app's page in the store, a setting of the app.
  static constexpr std::string_view kStoreLink = "https://quillora.app/store";

  // The picture ShareImage shares; the screens' scripts put it there.
  quillora::Ref<quillora::ImageTexture> screenshot;

  void ShareImage();
  void ShareApp();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 private:
  void OnShareClosed(quillora::ShareResult result, quillora::OptionalServiceError error);
};
